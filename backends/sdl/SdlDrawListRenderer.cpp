#include "backends/sdl/SdlDrawListRenderer.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>

#include "backends/sdl/SoftwareQuad.hpp"
#include "backends/sdl/SoftwareStretch.hpp"
#include "engine/DrawList.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/Log.hpp"
#include "engine/PictureInk.hpp"
#include "engine/Texture.hpp"

namespace sdl {
namespace {

// Whether a box in output pixels reaches into `area`.
bool reaches(const engine::Box& box, const SDL_Rect& area) {
  return box.left < static_cast<float>(area.x + area.w) && box.right > static_cast<float>(area.x) &&
         box.top < static_cast<float>(area.y + area.h) && box.bottom > static_cast<float>(area.y);
}

// White at full opacity: a quad drawn with its picture's own colours.
bool isPlain(const SDL_Color& colour) {
  return colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
}

// Whether every pixel of the picture is the same.
bool isOneColour(const engine::Image& image) {
  const std::uint8_t* first = image.pixels.data();
  for (std::size_t i = 4; i + 3 < image.pixels.size(); i += 4) {
    if (std::memcmp(first, image.pixels.data() + i, 4) != 0) {
      return false;
    }
  }
  return true;
}

// SDL blends straight (not premultiplied) alpha; a premultiplied picture is divided back.
std::vector<std::uint8_t> straightPixels(std::vector<std::uint8_t> pixels, bool premultiplied) {
  if (premultiplied) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      const unsigned alpha = pixels[i + 3];
      for (std::size_t c = 0; c < 3; ++c) {
        pixels[i + c] =
            alpha == 0
                ? 0
                : static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
      }
    }
  }
  return pixels;
}

// Whether no pixel of the picture lets anything through.
bool isOpaque(const engine::Image& image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 255) {
      return false;
    }
  }
  return true;
}

// The pixels as uploaded: one pixel of a picture of one colour, straight alpha.
std::vector<std::uint8_t> uploadedPixels(const engine::Image& image, bool onePixel) {
  if (!onePixel && !image.premultiplied) {
    return image.pixels;
  }
  return straightPixels(
      onePixel ? std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 4) : image.pixels,
      image.premultiplied);
}

// Turned quads are drawn by our own code up to this size each way (SDL's sums for larger ones may
// overflow), from pictures of up to this many pixels (a copy of them is kept).
constexpr float kMostTurnedQuadSide = 512.0f;
constexpr std::size_t kMostTurnedPicturePixels = 640 * 480;

// A picture resized to more than this many times the output's pixels is copied with resizing
// each time rather than held (a picture zoomed far past the screen).
constexpr std::size_t kMostResizedOutputs = 2;
// A resized picture no frame has shown for this many frames is let go (the sizes a shrinking card
// passes through).
constexpr std::uint64_t kKeepResizedFrames = 60;

}  // namespace

// What a texture's backend slot holds: the SDL_Texture, the renderer it belongs to, and when that
// renderer last showed it.
struct SdlDrawListRenderer::TextureHandle {
  SDL_Texture* texture = nullptr;
  std::weak_ptr<int> owner;
  SdlDrawListRenderer* renderer = nullptr;  // valid while `owner` lives
  engine::Texture* picture = nullptr;       // the texture whose slot holds this
  std::uint64_t lastDrawn = 0;
  int width = 0;  // of the upload
  int height = 0;
  bool opaque = false;
  std::uint64_t serial = 0;  // which upload of this renderer's it is, from 1
  // The uploaded pixels, kept once the picture is drawn turned (software only).
  std::vector<std::uint8_t> pixels;
  bool pixelsAsked = false;
  bool reduced = false;  // decoded at a fraction of the picture's size, for the size it was drawn at
  // The software upload's own pixels, in place (no copy), for resizing as it is drawn, and where
  // each of its rows shows (made when first resized so).
  const std::uint8_t* uploadedPixels = nullptr;
  std::optional<std::vector<SeenColumns>> seenColumns;
  // Where the upload is not clear, when that leaves some of it out (software only).
  std::optional<engine::PictureInk> ink;
};

void SdlDrawListRenderer::destroyHandle(void* opaque) {
  auto* handle = static_cast<TextureHandle*>(opaque);
  // Once the renderer is gone SDL has freed the texture with it.
  if (!handle->owner.expired()) {
    handle->renderer->scaled_.forgetSource(handle->texture);
    SDL_DestroyTexture(handle->texture);
    handle->renderer->handles_.erase(handle);
  }
  delete handle;
}

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer, SDL_Surface* output)
    : renderer_(renderer), alive_(std::make_shared<int>(0)), scaled_(renderer), output_(output) {
  assert(renderer_ != nullptr);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  drawsTurnedQuads_ = software_;
}

SdlDrawListRenderer::~SdlDrawListRenderer() = default;

std::optional<SdlDrawListRenderer::UprightCopy> SdlDrawListRenderer::uprightCopy(const TextureHandle& handle,
                                                                                 std::size_t first) const {
  const SDL_Vertex& tl = vertices_[first];
  const SDL_Vertex& tr = vertices_[first + 1];
  const SDL_Vertex& bl = vertices_[first + 2];
  const SDL_Vertex& br = vertices_[first + 3];
  const bool upright = tl.position.y == tr.position.y && bl.position.y == br.position.y &&
                       tl.position.x == bl.position.x && tr.position.x == br.position.x &&
                       tl.position.x < tr.position.x && tl.position.y < bl.position.y;
  const bool pictureUpright = tl.tex_coord.y == tr.tex_coord.y && bl.tex_coord.y == br.tex_coord.y &&
                              tl.tex_coord.x == bl.tex_coord.x && tr.tex_coord.x == br.tex_coord.x &&
                              tl.tex_coord.x < tr.tex_coord.x && tl.tex_coord.y < bl.tex_coord.y;
  const auto sameColour = [](const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  if (!upright || !pictureUpright || !sameColour(tl.color, tr.color) || !sameColour(tl.color, bl.color) ||
      !sameColour(tl.color, br.color)) {
    return std::nullopt;
  }
  const auto pixel = [](float coordinate, int size) {
    return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
  };
  const int left = pixel(tl.tex_coord.x, handle.width);
  const int top = pixel(tl.tex_coord.y, handle.height);
  const SDL_Rect from{left, top, pixel(tr.tex_coord.x, handle.width) - left,
                      pixel(bl.tex_coord.y, handle.height) - top};
  if (from.w <= 0 || from.h <= 0) {
    return std::nullopt;
  }
  // The pixels whose centres the quad covers, as the geometry path fills them.
  const auto edge = [](float coordinate) { return static_cast<int>(std::lround(coordinate)); };
  const SDL_Rect to{edge(tl.position.x), edge(tl.position.y), edge(tr.position.x) - edge(tl.position.x),
                    edge(bl.position.y) - edge(tl.position.y)};
  return UprightCopy{from, to};
}

bool SdlDrawListRenderer::copyUprightQuad(TextureHandle& handle, std::size_t first, engine::BlendMode blend,
                                          const SDL_Rect* area) {
  const std::optional<UprightCopy> copy = uprightCopy(handle, first);
  if (!copy) {
    return false;
  }
  const SDL_Rect& to = copy->to;
  if (to.w <= 0 || to.h <= 0) {
    return true;  // covers no pixel centre
  }
  const SDL_Color colour = vertices_[first].color;
  if (stretchAsDrawn(handle, *copy, colour, blend, area)) {
    return true;
  }
  SDL_Texture* texture = handle.texture;
  const SDL_Rect* from = &copy->from;
  ScaledPictureCache::Resized resized;
  if (static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) <=
      kMostResizedOutputs * static_cast<std::size_t>(lastWidth_) * static_cast<std::size_t>(lastHeight_)) {
    resized = scaled_.resized(handle.texture, copy->from, to.w, to.h, handle.opaque, frame_);
    if (resized.texture != nullptr) {
      texture = resized.texture;
      from = &resized.from;
    }
  }
  // A see-through picture held resized with its pixels is blended straight onto the output.
  if (resized.pixels != nullptr && !handle.opaque && blend == engine::BlendMode::Alpha && isPlain(colour)) {
    if (const std::optional<SoftwareTarget> target = directTarget(area)) {
      SDL_RenderFlush(renderer_);
      if (blendPictureAsSdlSoftware(
              *target, PicturePixels{reinterpret_cast<const std::uint8_t*>(resized.pixels), to.w, to.h},
              to)) {
        return true;
      }
    }
  }
  // A picture with no transparent pixel, drawn at full opacity, covers what is below it whole.
  const bool cover = blend == engine::BlendMode::Alpha && handle.opaque && colour.a == 255;
  SDL_BlendMode mode = blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (cover) {
    mode = SDL_BLENDMODE_NONE;
  }
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(texture, colour.a);
  SDL_RenderCopy(renderer_, texture, from, &to);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

std::optional<SdlDrawListRenderer::Cover> SdlDrawListRenderer::coverOf(const SDL_Rect& area) {
  const float width = static_cast<float>(lastWidth_);
  const float height = static_cast<float>(lastHeight_);
  const std::vector<engine::ShownQuad>& quads = changes_.quads();
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const engine::ShownQuad& quad = quads[i];
    if (!quad.shows(width, height) || !reaches(quad.ink, area)) {
      continue;
    }
    // The first quad drawn there: copyUprightQuad's case of a picture covering what is below.
    const SDL_Color colour = vertices_[i * 4].color;
    if (quad.texture == nullptr || quad.blend != engine::BlendMode::Alpha || colour.a != 255) {
      return std::nullopt;
    }
    const TextureHandle* handle = handleFor(*quad.texture);
    if (handle == nullptr || !handle->opaque) {
      return std::nullopt;
    }
    const std::optional<UprightCopy> copy = uprightCopy(*handle, i * 4);
    if (!copy || copy->to.x > area.x || copy->to.y > area.y || copy->to.x + copy->to.w < area.x + area.w ||
        copy->to.y + copy->to.h < area.y + area.h) {
      return std::nullopt;
    }
    Cover cover{i, *copy, nullptr};
    // Copied row by row only where SDL's copy is a plain one: the resized copy copyUprightQuad
    // would take, in the output's own format, with no colour to apply.
    const SDL_Rect& to = copy->to;
    SDL_Surface* output = outputSurface();
    if (drawsTurnedQuads_ && colour.r == 255 && colour.g == 255 && colour.b == 255 && output != nullptr &&
        output->format->format == scaled_.outputFormat() && SDL_GetRenderTarget(renderer_) == nullptr &&
        static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) <=
            kMostResizedOutputs * static_cast<std::size_t>(lastWidth_) *
                static_cast<std::size_t>(lastHeight_)) {
      const ScaledPictureCache::Resized resized =
          scaled_.resized(handle->texture, copy->from, to.w, to.h, handle->opaque, frame_);
      cover.pixels = resized.pixels;
    }
    return cover;
  }
  return std::nullopt;
}

void SdlDrawListRenderer::copyCoverRows(const Cover& cover, const SDL_Rect& area) {
  SDL_Surface* output = outputSurface();
  // What SDL holds queued lands first.
  SDL_RenderFlush(renderer_);
  const SDL_Rect& to = cover.copy.to;
  auto* rows = static_cast<std::uint8_t*>(output->pixels);
  for (int y = area.y; y < area.y + area.h; ++y) {
    const std::uint32_t* from = cover.pixels + static_cast<std::ptrdiff_t>(y - to.y) * to.w +
                                static_cast<std::ptrdiff_t>(area.x - to.x);
    std::uint8_t* into = rows + static_cast<std::ptrdiff_t>(y + lastSurface_.y) * output->pitch +
                         static_cast<std::ptrdiff_t>(area.x + lastSurface_.x) * 4;
    std::memcpy(into, from, static_cast<std::size_t>(area.w) * 4);
  }
}

SDL_Surface* SdlDrawListRenderer::outputSurface() const {
  if (output_ != nullptr) {
    return output_;
  }
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  return window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
}

std::optional<SoftwareTarget> SdlDrawListRenderer::directTarget(const SDL_Rect* area) {
  if (!drawsTurnedQuads_ || SDL_GetRenderTarget(renderer_) != nullptr) {
    return std::nullopt;
  }
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Surface* output = outputSurface();
  if (scaleX != 1.0f || scaleY != 1.0f || output == nullptr) {
    return std::nullopt;
  }
  // SDL keeps drawing inside the viewport, and inside the clip rectangle moved by it.
  const SDL_Rect& viewport = lastSurface_;
  SDL_Rect clip = viewport;
  if (area != nullptr) {
    const SDL_Rect moved{area->x + viewport.x, area->y + viewport.y, area->w, area->h};
    if (!SDL_IntersectRect(&viewport, &moved, &clip)) {
      clip = SDL_Rect{viewport.x, viewport.y, 0, 0};  // nothing of it shows
    }
  }
  return SoftwareTarget{output, viewport.x, viewport.y, clip};
}

bool SdlDrawListRenderer::stretchAsDrawn(TextureHandle& handle, const UprightCopy& copy, SDL_Color colour,
                                         engine::BlendMode blend, const SDL_Rect* area) {
  const SDL_Rect& to = copy.to;
  if (blend != engine::BlendMode::Alpha || handle.opaque || handle.uploadedPixels == nullptr ||
      !isPlain(colour) || (to.w == copy.from.w && to.h == copy.from.h) ||
      static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) >
          kMostResizedOutputs * static_cast<std::size_t>(lastWidth_) *
              static_cast<std::size_t>(lastHeight_)) {
    return false;
  }
  const std::optional<SoftwareTarget> target = directTarget(area);
  if (!target || !scaled_.changingSize(handle.texture, copy.from, to.w, to.h, frame_)) {
    return false;
  }
  const PicturePixels pixels{handle.uploadedPixels, handle.width, handle.height};
  if (!handle.seenColumns) {
    handle.seenColumns = seenColumnsOf(pixels);
  }
  // What SDL holds queued lands first: the picture goes over it.
  SDL_RenderFlush(renderer_);
  if (!drawStretchedAsSdlSoftware(*target, pixels, copy.from, to, &*handle.seenColumns)) {
    return false;
  }
  ++resizedAsDrawn_;
  return true;
}

bool SdlDrawListRenderer::drawTurnedQuad(TextureHandle& handle, std::size_t first, engine::BlendMode blend,
                                         const SDL_Rect* area) {
  const engine::ShownQuad& quad = changes_.quads()[first / 4];
  if (quad.right - quad.left > kMostTurnedQuadSide || quad.bottom - quad.top > kMostTurnedQuadSide) {
    return false;
  }
  const std::optional<SoftwareTarget> target = directTarget(area);
  if (!target) {
    return false;
  }
  if (!handle.pixelsAsked) {
    // Read once, when the picture is first drawn turned: a released picture is read again for it.
    handle.pixelsAsked = true;
    if (static_cast<std::size_t>(handle.width) * static_cast<std::size_t>(handle.height) <=
        kMostTurnedPicturePixels) {
      const bool wasReleased = handle.picture->isImageReleased();
      const engine::Image& image = handle.picture->getImage();
      const bool onePixel = handle.width == 1 && handle.height == 1;
      if (image.isValid() && (onePixel || (image.width == handle.width && image.height == handle.height))) {
        handle.pixels = uploadedPixels(image, onePixel);
      }
      if (wasReleased && handle.picture->canReleaseImage()) {
        handle.picture->releaseImage();
      }
    }
  }
  if (handle.pixels.empty()) {
    return false;
  }
  if (target->clip.w <= 0 || target->clip.h <= 0) {
    return true;  // nothing of it shows
  }
  // What SDL holds queued lands first: the quad goes over it.
  SDL_RenderFlush(renderer_);
  return drawQuadAsSdlSoftware(*target, vertices_.data() + first,
                               PicturePixels{handle.pixels.data(), handle.width, handle.height},
                               blend == engine::BlendMode::Additive);
}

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
    TextureHandle* handle = handleFor(*quad.texture);
    if (handle == nullptr) {
      continue;
    }
    handle->lastDrawn = frame_;
    if (software_) {
      if (const std::optional<UprightCopy> copy = uprightCopy(*handle, first)) {
        scaled_.touch(handle->texture, copy->from, copy->to.w, copy->to.h, frame_);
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
  batchHandles_.assign(list.batches().size(), std::nullopt);
  const bool changesOnly = software_ && drawsChangesOnly_;
  changes_.take(list, designSize, outWidth, outHeight, [this](const engine::Texture& texture) {
    const TextureHandle* handle = handleFor(texture);
    return handle != nullptr ? engine::ShownPicture{handle->serial, handle->ink ? &*handle->ink : nullptr}
                             : engine::ShownPicture{};
  });
  findShownQuads(list);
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
      const std::optional<Cover> cover = coverOf(area);
      if (cover && cover->pixels != nullptr) {
        copyCoverRows(*cover, area);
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
  forgetUnseenPictures();
}

void SdlDrawListRenderer::findShownQuads(const engine::DrawList& list) {
  const float width = static_cast<float>(lastWidth_);
  const float height = static_cast<float>(lastHeight_);
  const std::vector<engine::ShownQuad>& quads = changes_.quads();
  shownQuads_.clear();
  shownBatches_.clear();
  binStarts_.clear();
  binQuads_.clear();
  binCount_ = std::max(1, (lastHeight_ + kBinRows - 1) / kBinRows);
  const int binCount = binCount_;
  const auto binOf = [&](float y) {
    return std::clamp(static_cast<int>(std::floor(y / static_cast<float>(kBinRows))), 0, binCount - 1);
  };
  for (const engine::DrawBatch& batch : list.batches()) {
    ShownBatch shown{static_cast<std::uint32_t>(shownQuads_.size()), 0, kNoBins, engine::Box{}};
    for (std::size_t first = batch.firstVertex; first < batch.firstVertex + batch.vertexCount; first += 4) {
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
        for (int bin = binOf(shownQuads_[i].ink.top); bin <= binOf(shownQuads_[i].ink.bottom); ++bin) {
          ++starts[bin + 1];
        }
      }
      starts[0] = static_cast<std::uint32_t>(binQuads_.size());
      for (int bin = 0; bin < binCount; ++bin) {
        starts[bin + 1] += starts[bin];
      }
      binQuads_.resize(starts[binCount]);
      binNext_.assign(starts, starts + binCount);
      for (std::uint32_t i = shown.first; i < shown.first + shown.count; ++i) {
        for (int bin = binOf(shownQuads_[i].ink.top); bin <= binOf(shownQuads_[i].ink.bottom); ++bin) {
          binQuads_[binNext_[static_cast<std::size_t>(bin)]++] = i;
        }
      }
    }
    shownBatches_.push_back(shown);
  }
}

void SdlDrawListRenderer::findCrossing(const ShownBatch& shown, const SDL_Rect* area,
                                       std::size_t fromVertex) {
  crossing_.clear();
  const auto keep = [&](std::uint32_t i) {
    const ShownQuadBox& quad = shownQuads_[i];
    if (quad.first >= fromVertex && (area == nullptr || reaches(quad.ink, *area))) {
      crossing_.push_back(i);
    }
  };
  if (area == nullptr || shown.bins == kNoBins) {
    for (std::uint32_t i = shown.first; i < shown.first + shown.count; ++i) {
      keep(i);
    }
    return;
  }
  const int binCount = binCount_;
  const int firstBin = std::clamp(area->y / kBinRows, 0, binCount - 1);
  const int lastBin = std::clamp((area->y + area->h - 1) / kBinRows, 0, binCount - 1);
  const std::uint32_t* starts = binStarts_.data() + shown.bins;
  for (int bin = firstBin; bin <= lastBin; ++bin) {
    for (std::uint32_t k = starts[bin]; k < starts[bin + 1]; ++k) {
      keep(binQuads_[k]);
    }
  }
  if (lastBin > firstBin) {
    // A quad reaching into two bands was found twice; drawing order is index order.
    std::sort(crossing_.begin(), crossing_.end());
    crossing_.erase(std::unique(crossing_.begin(), crossing_.end()), crossing_.end());
  }
}

void SdlDrawListRenderer::drawQuads(const engine::DrawList& list, const SDL_Rect* area,
                                    std::size_t fromQuad) {
  const std::vector<engine::DrawBatch>& batches = list.batches();
  batchHandles_.resize(batches.size());
  for (std::size_t index = 0; index < batches.size(); ++index) {
    const engine::DrawBatch& batch = batches[index];
    const ShownBatch& shown = shownBatches_[index];
    // Pictures wholly off the output (the level select's other pages) are not drawn, nor
    // uploaded until they show; nor is a batch none of whose quads reaches the area.
    if (shown.count == 0 || (area != nullptr && !reaches(shown.ink, *area))) {
      continue;
    }
    findCrossing(shown, area, fromQuad * 4);
    if (crossing_.empty()) {
      continue;
    }
    const SDL_BlendMode blend =
        batch.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    TextureHandle* handle = nullptr;
    if (batch.texture != nullptr) {
      // Looked up once a frame, not again for each rectangle the batch crosses.
      if (!batchHandles_[index]) {
        batchHandles_[index] = textureFor(*batch.texture, drawnSize(*batch.texture, batch)) != nullptr
                                   ? handleFor(*batch.texture)
                                   : nullptr;
      }
      handle = *batchHandles_[index];
      if (handle == nullptr) {
        continue;  // a picture that cannot be shown draws nothing
      }
      SDL_SetTextureBlendMode(handle->texture, blend);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    if (!software_ || handle == nullptr) {
      if (area == nullptr) {
        SDL_RenderGeometry(renderer_, handle != nullptr ? handle->texture : nullptr,
                           vertices_.data() + batch.firstVertex, static_cast<int>(batch.vertexCount),
                           indices_.data(), static_cast<int>(batch.vertexCount / 4 * 6));
        continue;
      }
      for (const std::uint32_t i : crossing_) {
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + shownQuads_[i].first, 4, indices_.data(),
                           6);
      }
      continue;
    }
    // Software: upright quads as copies, the others as geometry, in drawing order.
    for (const std::uint32_t i : crossing_) {
      const std::size_t first = shownQuads_[i].first;
      if (!copyUprightQuad(*handle, first, batch.blend, area) &&
          !drawTurnedQuad(*handle, first, batch.blend, area)) {
        SDL_SetTextureBlendMode(handle->texture, blend);
        SDL_RenderGeometry(renderer_, handle->texture, vertices_.data() + first, 4, indices_.data(), 6);
      }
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

void SdlDrawListRenderer::forgetUnseenPictures() {
  if (forgetAfterFrames_ == 0) {
    return;
  }
  std::vector<engine::Texture*> unseen;
  for (const TextureHandle* handle : handles_) {
    if (frame_ - handle->lastDrawn > forgetAfterFrames_ && handle->picture->canReleaseImage()) {
      unseen.push_back(handle->picture);
    }
  }
  for (engine::Texture* picture : unseen) {
    picture->setBackendHandle(nullptr, nullptr);  // destroys the SDL texture and its handle
    picture->releaseImage();
  }
}

std::optional<engine::PictureSize> SdlDrawListRenderer::uploadedSize(const engine::Texture& texture) const {
  const auto* handle = static_cast<const TextureHandle*>(texture.getBackendHandle());
  if (handle == nullptr || handle->owner.lock() != alive_) {
    return std::nullopt;
  }
  return engine::PictureSize{handle->width, handle->height};
}

SdlDrawListRenderer::TextureHandle* SdlDrawListRenderer::handleFor(const engine::Texture& texture) {
  auto* handle = static_cast<TextureHandle*>(texture.getBackendHandle());
  return handle != nullptr && handle->owner.lock() == alive_ ? handle : nullptr;
}

engine::PictureSize SdlDrawListRenderer::drawnSize(const engine::Texture& texture,
                                                   const engine::DrawBatch& batch) const {
  engine::PictureSize size;
  for (std::size_t first = batch.firstVertex; first < batch.firstVertex + batch.vertexCount; first += 4) {
    const SDL_Vertex& tl = vertices_[first];
    const SDL_Vertex& tr = vertices_[first + 1];
    const SDL_Vertex& bl = vertices_[first + 2];
    const float across = tr.tex_coord.x - tl.tex_coord.x;
    const float down = bl.tex_coord.y - tl.tex_coord.y;
    if (across <= 0.0f || down <= 0.0f || tl.position.y != tr.position.y || tl.position.x != bl.position.x) {
      return {texture.getPixelsWide(), texture.getPixelsHigh()};  // skewed, turned or mirrored: whole
    }
    // The whole picture's size at this quad's scale, a pixel over rather than under.
    const auto whole = [](float drawn, float share) {
      return static_cast<int>(std::ceil(drawn / share - 0.01f));
    };
    size.width = std::max(size.width, whole(tr.position.x - tl.position.x, across));
    size.height = std::max(size.height, whole(bl.position.y - tl.position.y, down));
  }
  return size;
}

SDL_Texture* SdlDrawListRenderer::textureFor(const engine::Texture& texture, engine::PictureSize drawn) {
  if (TextureHandle* handle = handleFor(texture)) {
    if (!handle->reduced || (drawn.width <= handle->width && drawn.height <= handle->height)) {
      handle->lastDrawn = frame_;
      return handle->texture;
    }
    // Drawn larger than it was decoded for: decoded again for the new size.
    const_cast<engine::Texture&>(texture).setBackendHandle(nullptr, nullptr);
  }
  // A picture read from a file for this window alone (its pixels go once uploaded) is decoded at
  // the size it is drawn at where its format allows that cheaply: the title's large background
  // drawn at half its size costs a quarter of the decoding, memory and upload. Not for a
  // renderer that keeps the pictures' pixels, nor on the GPU, which resizes as it draws.
  std::optional<engine::Image> reducedImage;
  if (software_ && releasesPictures_ && texture.canReleaseImage() && texture.isImageReleased() &&
      drawn.width > 0 && drawn.height > 0 &&
      (drawn.width < texture.getPixelsWide() || drawn.height < texture.getPixelsHigh())) {
    std::string reason;
    reducedImage = engine::ImageDecoder::getInstance().decodeFileAtLeast(texture.getKey(), drawn, reason);
    if (!reducedImage) {
      engine::logWarningOnce("Couldn't load the picture %s: %s", texture.getKey().c_str(), reason.c_str());
      return nullptr;
    }
  }
  const engine::Image& image = reducedImage ? *reducedImage : texture.getImage();
  if (!image.isValid()) {
    return nullptr;
  }
  // A picture of one colour (a screen-sized dimming overlay) goes up as one pixel of it:
  // stretched over the quad it draws the same, in a ten-millionth of the memory.
  const bool onePixel = isOneColour(image);
  const int width = onePixel ? 1 : image.width;
  const int height = onePixel ? 1 : image.height;
  // In the pictures' own byte order: a picture with see-through pixels is then blended by the
  // same blitter, to the same pixels, whether it is copied or resized first. (The pictures
  // without any are copied from resized copies in the output's own format.)
  // Streaming on the software renderer, whose upload is a plain surface either way, so that its
  // pixels can be read in place.
  SDL_Texture* uploaded =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
  if (uploaded == nullptr) {
    engine::logWarningOnce("Couldn't upload %s: %s", texture.getKey().c_str(), SDL_GetError());
    return nullptr;
  }
  if (onePixel || image.premultiplied) {
    const std::vector<std::uint8_t> pixels = uploadedPixels(image, onePixel);
    SDL_UpdateTexture(uploaded, nullptr, pixels.data(), width * 4);
  } else {
    SDL_UpdateTexture(uploaded, nullptr, image.pixels.data(), width * 4);
  }
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  ++uploads_;
  // The slot and the pixels are caches beside the picture, not part of it: filling one and
  // dropping the other does not change what the texture shows, so a drawn (const) texture may.
  auto& cached = const_cast<engine::Texture&>(texture);
  auto* handle =
      new TextureHandle{uploaded,
                        alive_,
                        this,
                        &cached,
                        frame_,
                        width,
                        height,
                        isOpaque(image),
                        static_cast<std::uint64_t>(uploads_),
                        {},
                        false,
                        image.width < texture.getPixelsWide() || image.height < texture.getPixelsHigh(),
                        nullptr,
                        std::nullopt,
                        std::nullopt};
  if (software_) {
    void* inPlace = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(uploaded, nullptr, &inPlace, &pitch) == 0) {
      if (pitch == width * 4) {
        handle->uploadedPixels = static_cast<const std::uint8_t*>(inPlace);
      }
      // Redrawing what changed then reaches only where the picture shows.
      if (!handle->opaque) {
        engine::PictureInk ink = engine::PictureInk::of(static_cast<const std::uint8_t*>(inPlace), width,
                                                        height, static_cast<std::size_t>(pitch));
        if (ink.narrows()) {
          handle->ink = std::move(ink);
        }
      }
      SDL_UnlockTexture(uploaded);
    }
  }
  cached.setBackendHandle(handle, destroyHandle);
  handles_.insert(handle);
  if (releasesPictures_) {
    cached.releaseImage();
  }
  return uploaded;
}

}  // namespace sdl
