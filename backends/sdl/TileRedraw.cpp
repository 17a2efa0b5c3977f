/*
 * Narrows the redrawing of a rectangle of the output to the quads that touch it. index() runs
 * first in each frame: it keeps the frame and lists its showing quads per batch, with large
 * batches also sorted into horizontal bands by counting. batchReaches() and crossing() then answer
 * from those lists, while coverOf() goes back to the frame's own quads and vertices to find an
 * opaque picture lying under everything else in the rectangle. When that cover carries pixels,
 * copyCoverRows() writes them straight into the output surface.
 */
#include "backends/sdl/TileRedraw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl {
namespace {

// Whether a box in output pixels reaches into `area`.
bool reaches(const engine::Box& box, const SDL_Rect& area) {
  // Strict comparisons: a box that only touches the area's edge does not reach it. For an area
  // with x 32 and w 32, a box with right 32 or left 64 is out.
  return box.left < static_cast<float>(area.x + area.w) && box.right > static_cast<float>(area.x) &&
         box.top < static_cast<float>(area.y + area.h) && box.bottom > static_cast<float>(area.y);
}

}  // namespace

TileRedraw::TileRedraw(SDL_Renderer* renderer, ScaledPictureCache& resized, PictureUploads& uploads,
                       QuadRouter& router)
    : renderer_(renderer), resized_(resized), uploads_(uploads), router_(router) {}

void TileRedraw::index(const engine::DrawList& list, const FrameBeingDrawn& frame) {
  frame_ = frame;
  const float width = static_cast<float>(frame.width);
  const float height = static_cast<float>(frame.height);
  const std::vector<engine::ShownQuad>& quads = *frame.quads;
  shownQuads_.clear();
  shownBatches_.clear();
  binStarts_.clear();
  binQuads_.clear();
  // Rounded up so that a partial last band counts: 720 rows give 751 / 32 = 23 bands. At least one
  // band keeps the clamps below valid.
  binCount_ = std::max(1, (frame.height + kBinRows - 1) / kBinRows);
  const int binCount = binCount_;
  const auto binOf = [&](float y) {
    // Boxes hanging off the output go into the first or last band, so y -5 floors to band -1 and
    // becomes 0.
    return std::clamp(static_cast<int>(std::floor(y / static_cast<float>(kBinRows))), 0, binCount - 1);
  };
  for (const engine::DrawBatch& batch : list.batches()) {
    ShownBatch shown{static_cast<std::uint32_t>(shownQuads_.size()), 0, kNoBins, engine::Box{}};
    for (std::size_t first = batch.firstVertex; first < batch.firstVertex + batch.vertexCount; first += 4) {
      // Four vertices make a quad, so vertex 12 starts quad 3.
      const engine::ShownQuad& quad = quads[first / 4];
      if (!quad.shows(width, height)) {
        continue;
      }
      // A quad none of whose picture shows (its ink box empty) is drawn with the whole frame only.
      shown.ink = shown.ink.united(quad.ink);
      shownQuads_.push_back(ShownQuadBox{static_cast<std::uint32_t>(first), quad.ink});
      ++shown.count;
    }
    if (shown.count >= kLeastBinnedQuads) {
      // Each quad listed in every band of rows it reaches, in drawing order.
      shown.bins = static_cast<std::uint32_t>(binStarts_.size());
      binStarts_.resize(binStarts_.size() + static_cast<std::size_t>(binCount) + 1, 0);
      std::uint32_t* starts = binStarts_.data() + shown.bins;
      for (std::uint32_t i = shown.first; i < shown.first + shown.count; ++i) {
        // A bottom exactly on a band's edge, such as 64, also lists the quad in the band below;
        // crossing() tests the box itself, so the extra entry costs only a check.
        for (int bin = binOf(shownQuads_[i].ink.top); bin <= binOf(shownQuads_[i].ink.bottom); ++bin) {
          // Counted one slot ahead, so that the running sum below turns counts into starts in
          // place.
          ++starts[bin + 1];
        }
      }
      // Starts are absolute positions in binQuads_, after the earlier batches' entries. With 10
      // entries already there and counts 2, 0, 3, they become 10, 12, 12 and the end 15.
      starts[0] = static_cast<std::uint32_t>(binQuads_.size());
      for (int bin = 0; bin < binCount; ++bin) {
        starts[bin + 1] += starts[bin];
      }
      binQuads_.resize(starts[binCount]);
      // A separate write position per band, since advancing the starts themselves would lose them.
      binNext_.assign(starts, starts + binCount);
      // Going through the quads in rising order leaves each band in drawing order, which
      // crossing() relies on when it reads a single band.
      for (std::uint32_t i = shown.first; i < shown.first + shown.count; ++i) {
        for (int bin = binOf(shownQuads_[i].ink.top); bin <= binOf(shownQuads_[i].ink.bottom); ++bin) {
          binQuads_[binNext_[static_cast<std::size_t>(bin)]++] = i;
        }
      }
    }
    // Pushed even when nothing shows, so that a batch's number in the draw list is also its index
    // here.
    shownBatches_.push_back(shown);
  }
}

bool TileRedraw::batchReaches(std::size_t batch, const SDL_Rect* area) const {
  const ShownBatch& shown = shownBatches_[batch];
  // Tested against the box around the whole batch, so an area in a gap between quads passes and
  // crossing() then returns an empty list.
  return shown.count != 0 && (area == nullptr || reaches(shown.ink, *area));
}

const std::vector<std::uint32_t>& TileRedraw::crossing(std::size_t batch, const SDL_Rect* area,
                                                       std::size_t fromVertex) {
  const ShownBatch& shown = shownBatches_[batch];
  // The returned list is this one shared vector, so the next call overwrites it.
  crossing_.clear();
  const auto keep = [&](std::uint32_t i) {
    const ShownQuadBox& quad = shownQuads_[i];
    if (quad.first >= fromVertex && (area == nullptr || reaches(quad.ink, *area))) {
      crossing_.push_back(quad.first);
    }
  };
  if (area == nullptr || shown.bins == kNoBins) {
    for (std::uint32_t i = shown.first; i < shown.first + shown.count; ++i) {
      keep(i);
    }
    return crossing_;
  }
  const int binCount = binCount_;
  const int firstBin = std::clamp(area->y / kBinRows, 0, binCount - 1);
  // The last row is y + h - 1: an area of rows 0 to 31 stays in band 0 alone.
  const int lastBin = std::clamp((area->y + area->h - 1) / kBinRows, 0, binCount - 1);
  const std::uint32_t* starts = binStarts_.data() + shown.bins;
  for (int bin = firstBin; bin <= lastBin; ++bin) {
    for (std::uint32_t k = starts[bin]; k < starts[bin + 1]; ++k) {
      keep(binQuads_[k]);
    }
  }
  if (lastBin > firstBin) {
    // A quad reaching into two bands was found twice; drawing order is the order of the vertices.
    std::sort(crossing_.begin(), crossing_.end());
    crossing_.erase(std::unique(crossing_.begin(), crossing_.end()), crossing_.end());
  }
  return crossing_;
}

std::optional<TileRedraw::Cover> TileRedraw::coverOf(const SDL_Rect& area) {
  const float width = static_cast<float>(frame_.width);
  const float height = static_cast<float>(frame_.height);
  const std::vector<engine::ShownQuad>& quads = *frame_.quads;
  const std::vector<SDL_Vertex>& vertices = *frame_.vertices;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const engine::ShownQuad& quad = quads[i];
    if (!quad.shows(width, height) || !reaches(quad.ink, area)) {
      continue;
    }
    // The first quad drawn there: the router's case of a picture covering what is below.
    const SDL_Color colour = vertices[i * 4].color;
    // Only the first showing quad that reaches the area is judged. If it fails any test here, the
    // search ends, because a later opaque quad would not be the bottom one.
    if (quad.texture == nullptr || quad.blend != engine::BlendMode::Alpha || colour.a != 255) {
      return std::nullopt;
    }
    const UploadedPicture* upload = uploads_.of(*quad.texture);
    if (upload == nullptr || !upload->opaque) {
      return std::nullopt;
    }
    const std::optional<UprightCopy> copy = uprightCopy(*upload, vertices.data() + i * 4);
    if (!copy || copy->to.x > area.x || copy->to.y > area.y || copy->to.x + copy->to.w < area.x + area.w ||
        copy->to.y + copy->to.h < area.y + area.h) {
      return std::nullopt;
    }
    Cover cover{i, *copy, nullptr};
    // Copied row by row only where SDL's copy is a plain one: the resized copy the router would
    // take, in the output's own format, with no colour to apply.
    const SDL_Rect& to = copy->to;
    SDL_Surface* output = router_.outputSurface();
    if (router_.drawsItself() && colour.r == 255 && colour.g == 255 && colour.b == 255 && output != nullptr &&
        output->format->format == resized_.outputFormat() && SDL_GetRenderTarget(renderer_) == nullptr &&
        router_.holdsResized(to)) {
      // Without these pixels the cover is still returned, with null, and the picture has to be
      // drawn another way.
      cover.pixels =
          resized_.resized(upload->texture, copy->from, to.w, to.h, upload->opaque, frame_.number).pixels;
    }
    return cover;
  }
  return std::nullopt;
}

// Needs a cover whose pixels are not null and an area inside its rectangle, both as coverOf()
// gives them for the same area. Flushing comes before the writes, as commands still queued would
// otherwise run later and paint over the copied rows.
void TileRedraw::copyCoverRows(const Cover& cover, const SDL_Rect& area) {
  SDL_Surface* output = router_.outputSurface();
  // What SDL holds queued lands first.
  SDL_RenderFlush(renderer_);
  const SDL_Rect& to = cover.copy.to;
  auto* rows = static_cast<std::uint8_t*>(output->pixels);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Counted in pixels, with rows to.w apart: for a cover at 10, 20 and 100 wide, the pixel at
    // 30, 25 is at 5 * 100 + 20 = 520.
    const std::uint32_t* from = cover.pixels + static_cast<std::ptrdiff_t>(y - to.y) * to.w +
                                static_cast<std::ptrdiff_t>(area.x - to.x);
    // Counted in bytes, as the surface's pitch may exceed its visible row, and shifted by where
    // the frame lies in the surface.
    std::uint8_t* into = rows + static_cast<std::ptrdiff_t>(y + frame_.surface.y) * output->pitch +
                         static_cast<std::ptrdiff_t>(area.x + frame_.surface.x) * 4;
    std::memcpy(into, from, static_cast<std::size_t>(area.w) * 4);
  }
}

}  // namespace sdl
