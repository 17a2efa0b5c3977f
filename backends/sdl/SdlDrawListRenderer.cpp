#include "backends/sdl/SdlDrawListRenderer.hpp"

#include <algorithm>
#include <cassert>

#include "engine/DrawList.hpp"
#include "engine/Texture.hpp"

namespace sdl {
namespace {

// A resized picture no frame has shown for this many frames is let go (the sizes a shrinking card
// passes through).
constexpr std::uint64_t kKeepResizedFrames = 60;

bool isSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer, SDL_Surface* output)
    : renderer_(renderer),
      software_(renderer != nullptr && isSoftwareRenderer(renderer)),
      scaled_(renderer),
      uploads_(renderer, software_, scaled_),
      router_(renderer, output, scaled_, uploads_),
      tiles_(renderer, scaled_, uploads_, router_) {
  assert(renderer_ != nullptr);
  router_.setDrawsItself(software_);
}

SdlDrawListRenderer::~SdlDrawListRenderer() = default;

void SdlDrawListRenderer::touchShownPictures() {
  const float width = static_cast<float>(lastWidth_);
  const float height = static_cast<float>(lastHeight_);
  std::size_t index = 0;
  for (const engine::ShownQuad& quad : changes_.quads()) {
    const std::size_t first = index;
    index += 4;
    if (quad.texture == nullptr || !quad.shows(width, height)) {
      continue;
    }
    UploadedPicture* upload = uploads_.of(*quad.texture);
    if (upload == nullptr) {
      continue;
    }
    upload->lastDrawn = frame_;
    if (software_) {
      if (const std::optional<UprightCopy> copy = uprightCopy(*upload, vertices_.data() + first)) {
        scaled_.touch(upload->texture, copy->from, copy->to.w, copy->to.h, frame_);
      }
    }
  }
}

void SdlDrawListRenderer::draw(const engine::DrawList& list, engine::Size designSize) {
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  draw(list, designSize, SDL_Rect{0, 0, outWidth, outHeight});
}

void SdlDrawListRenderer::clearOutput(const SDL_Rect& surface, bool whole) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (whole) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  } else {
    SDL_SetRenderDrawColor(renderer_, letterbox_.r, letterbox_.g, letterbox_.b, 255);
  }
  SDL_RenderClear(renderer_);
  if (!whole && surface.w > 0 && surface.h > 0) {
    SDL_RenderSetViewport(renderer_, &surface);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
  }
}

void SdlDrawListRenderer::draw(const engine::DrawList& list, engine::Size designSize,
                               const SDL_Rect& surface) {
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  const bool whole = surface.x == 0 && surface.y == 0 && surface.w == outWidth && surface.h == outHeight;
  if (surface.w <= 0 || surface.h <= 0 || designSize.width <= 0.0f || designSize.height <= 0.0f) {
    clearOutput(surface, whole);
    changed_.assign(1, SDL_Rect{0, 0, outWidth, outHeight});
    fullNext_ = true;
    return;
  }
  if (surface.w != lastWidth_ || surface.h != lastHeight_) {
    // Every picture is drawn at a new size now.
    scaled_.clear();
    lastWidth_ = surface.w;
    lastHeight_ = surface.h;
    fullNext_ = true;
  }
  if (surface.x != lastSurface_.x || surface.y != lastSurface_.y || outWidth != lastOutWidth_ ||
      outHeight != lastOutHeight_) {
    fullNext_ = true;  // the letterbox moved: what the output holds is in the wrong place
    lastSurface_ = surface;
    lastOutWidth_ = outWidth;
    lastOutHeight_ = outHeight;
  }
  drawInViewport(list, designSize, surface, whole);
}

void SdlDrawListRenderer::drawInViewport(const engine::DrawList& list, engine::Size designSize,
                                         const SDL_Rect& surface, bool whole) {
  // Everything below is in the surface's pixels; the viewport puts them in their place on the
  // output (and clip rectangles are relative to it).
  const int outWidth = surface.w;
  const int outHeight = surface.h;
  const float scaleX = static_cast<float>(outWidth) / designSize.width;
  const float scaleY = static_cast<float>(outHeight) / designSize.height;

  const std::vector<engine::DrawVertex>& source = list.vertices();
  vertices_.resize(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const engine::DrawVertex& v = source[i];
    vertices_[i] =
        SDL_Vertex{{v.x * scaleX, (designSize.height - v.y) * scaleY}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
  }
  // Corners come as top left, top right, bottom left, bottom right; every batch starts on a quad,
  // so one index pattern serves them all.
  const std::size_t quadCount = list.quadCount();
  if (indices_.size() < quadCount * 6) {
    const std::size_t from = indices_.size() / 6;
    indices_.resize(quadCount * 6);
    for (std::size_t q = from; q < quadCount; ++q) {
      const int base = static_cast<int>(q * 4);
      const int pattern[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
      std::copy(pattern, pattern + 6, indices_.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
  }

  ++frame_;
  batchUploads_.assign(list.batches().size(), std::nullopt);
  const bool changesOnly = software_ && drawsChangesOnly_;
  changes_.take(list, designSize, outWidth, outHeight, [this](const engine::Texture& texture) {
    const UploadedPicture* upload = uploads_.of(texture);
    return upload != nullptr ? engine::ShownPicture{upload->serial, upload->ink ? &*upload->ink : nullptr}
                             : engine::ShownPicture{};
  });
  const FrameBeingDrawn frame{&vertices_, &changes_.quads(), frame_, lastWidth_, lastHeight_, lastSurface_};
  router_.beginFrame(frame);
  tiles_.index(list, frame);
  bool full = !changesOnly || fullNext_;
  fullNext_ = false;
  if (changesOnly) {
    // Asked even when the whole frame is drawn anyway: the next frame is compared with this one.
    full = !changes_.findChanges() || full;
  }

  if (full) {
    clearOutput(surface, whole);
    if (!whole) {
      SDL_RenderSetViewport(renderer_, &surface);
    }
    drawQuads(list, nullptr);
    changed_.assign(1, SDL_Rect{0, 0, lastOutWidth_, lastOutHeight_});
  } else {
    std::vector<SDL_Rect> tiles;
    for (const engine::PixelRect& area : changes_.rectangles()) {
      tiles.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
    }
    if (!whole) {
      SDL_RenderSetViewport(renderer_, &surface);
    }
    for (const SDL_Rect& area : tiles) {
      SDL_RenderSetClipRect(renderer_, &area);
      // Under a background the clearing would only be drawn over. SDL's fill and copy also write
      // past the cache, so what is blended onto the tile next would be read back from memory:
      // where it can, the background's rows are copied here instead.
      const std::optional<TileRedraw::Cover> cover = tiles_.coverOf(area);
      if (cover && cover->pixels != nullptr) {
        tiles_.copyCoverRows(*cover, area);
        drawQuads(list, &area, cover->quad + 1);
        continue;
      }
      if (!cover) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &area);
      }
      drawQuads(list, &area);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // On the output, where the display must show them.
    for (SDL_Rect& area : tiles) {
      area.x += surface.x;
      area.y += surface.y;
    }
    changed_ = std::move(tiles);
  }
  if (!whole) {
    SDL_RenderSetViewport(renderer_, nullptr);
  }
  touchShownPictures();
  if (software_) {
    scaled_.forgetUnseenSince(frame_, kKeepResizedFrames);
  }
  uploads_.forgetUnseen(frame_);
}

void SdlDrawListRenderer::drawQuads(const engine::DrawList& list, const SDL_Rect* area,
                                    std::size_t fromQuad) {
  const std::vector<engine::DrawBatch>& batches = list.batches();
  batchUploads_.resize(batches.size());
  for (std::size_t index = 0; index < batches.size(); ++index) {
    const engine::DrawBatch& batch = batches[index];
    // Pictures wholly off the output (the level select's other pages) are not drawn, nor
    // uploaded until they show; nor is a batch none of whose quads reaches the area.
    if (!tiles_.batchReaches(index, area)) {
      continue;
    }
    const std::vector<std::uint32_t>& crossing = tiles_.crossing(index, area, fromQuad * 4);
    if (crossing.empty()) {
      continue;
    }
    const SDL_BlendMode blend =
        batch.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    UploadedPicture* upload = nullptr;
    if (batch.texture != nullptr) {
      // Looked up once a frame, not again for each rectangle the batch crosses.
      if (!batchUploads_[index]) {
        batchUploads_[index] = uploads_.upload(
            *batch.texture,
            drawnSize(*batch.texture, vertices_.data() + batch.firstVertex, batch.vertexCount), frame_);
      }
      upload = *batchUploads_[index];
      if (upload == nullptr) {
        continue;  // a picture that cannot be shown draws nothing
      }
      SDL_SetTextureBlendMode(upload->texture, blend);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_Texture* texture = upload != nullptr ? upload->texture : nullptr;
    if (!software_ || upload == nullptr) {
      if (area == nullptr) {
        SDL_RenderGeometry(renderer_, texture, vertices_.data() + batch.firstVertex,
                           static_cast<int>(batch.vertexCount), indices_.data(),
                           static_cast<int>(batch.vertexCount / 4 * 6));
        continue;
      }
      for (const std::uint32_t first : crossing) {
        SDL_RenderGeometry(renderer_, texture, vertices_.data() + first, 4, indices_.data(), 6);
      }
      continue;
    }
    // Software: each quad the way the router finds for it, in drawing order.
    for (const std::uint32_t first : crossing) {
      router_.draw(*upload, first, batch.blend, area);
    }
  }
}

void SdlDrawListRenderer::present() {
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (!(software_ && drawsChangesOnly_) || window == nullptr) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // The software renderer draws straight into the window's surface; only the changed parts of it
  // need to go to the display.
  SDL_RenderFlush(renderer_);
  if (!changed_.empty()) {
    SDL_UpdateWindowSurfaceRects(window, changed_.data(), static_cast<int>(changed_.size()));
    changed_.clear();
  }
}

std::optional<engine::PictureSize> SdlDrawListRenderer::uploadedSize(const engine::Texture& texture) const {
  const UploadedPicture* upload = uploads_.of(texture);
  if (upload == nullptr) {
    return std::nullopt;
  }
  return engine::PictureSize{upload->width, upload->height};
}

}  // namespace sdl
