#include "backends/sdl/SdlDrawListRenderer.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/DrawList.hpp"
#include "engine/Log.hpp"
#include "engine/Texture.hpp"

namespace sdl {
namespace {

// Whether any corner of the four from `first` lies in the output, or the quad spans it.
bool quadShows(const std::vector<SDL_Vertex>& vertices, std::size_t first, float width, float height) {
  float left = vertices[first].position.x;
  float right = left;
  float top = vertices[first].position.y;
  float bottom = top;
  for (std::size_t i = first + 1; i < first + 4; ++i) {
    left = std::min(left, vertices[i].position.x);
    right = std::max(right, vertices[i].position.x);
    top = std::min(top, vertices[i].position.y);
    bottom = std::max(bottom, vertices[i].position.y);
  }
  return right > 0.0f && left < width && bottom > 0.0f && top < height;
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

}  // namespace

// What a texture's backend slot holds: the SDL_Texture, the renderer it belongs to, and when that
// renderer last drew it.
struct SdlDrawListRenderer::TextureHandle {
  SDL_Texture* texture = nullptr;
  std::weak_ptr<int> owner;
  SdlDrawListRenderer* renderer = nullptr;  // valid while `owner` lives
  engine::Texture* picture = nullptr;       // the texture whose slot holds this
  std::uint64_t lastDrawn = 0;
};

void SdlDrawListRenderer::destroyHandle(void* opaque) {
  auto* handle = static_cast<TextureHandle*>(opaque);
  // Once the renderer is gone SDL has freed the texture with it.
  if (!handle->owner.expired()) {
    SDL_DestroyTexture(handle->texture);
    handle->renderer->handles_.erase(handle);
  }
  delete handle;
}

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<int>(0)) {
  assert(renderer_ != nullptr);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool SdlDrawListRenderer::copyUprightQuad(SDL_Texture* texture, std::size_t first) {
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
    return false;
  }
  int width = 0;
  int height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  const auto pixel = [](float coordinate, int size) {
    return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
  };
  const int left = pixel(tl.tex_coord.x, width);
  const int top = pixel(tl.tex_coord.y, height);
  const SDL_Rect from{left, top, pixel(tr.tex_coord.x, width) - left, pixel(bl.tex_coord.y, height) - top};
  if (from.w <= 0 || from.h <= 0) {
    return false;
  }
  // The pixels whose centres the quad covers, as the geometry path fills them.
  const auto edge = [](float coordinate) { return static_cast<int>(std::lround(coordinate)); };
  const SDL_Rect to{edge(tl.position.x), edge(tl.position.y), edge(tr.position.x) - edge(tl.position.x),
                    edge(bl.position.y) - edge(tl.position.y)};
  if (to.w <= 0 || to.h <= 0) {
    return true;  // covers no pixel centre
  }
  SDL_SetTextureColorMod(texture, tl.color.r, tl.color.g, tl.color.b);
  SDL_SetTextureAlphaMod(texture, tl.color.a);
  SDL_RenderCopy(renderer_, texture, &from, &to);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

SdlDrawListRenderer::~SdlDrawListRenderer() = default;

void SdlDrawListRenderer::draw(const engine::DrawList& list, engine::Size designSize) {
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  draw(list, designSize, SDL_Rect{0, 0, outWidth, outHeight});
}

void SdlDrawListRenderer::draw(const engine::DrawList& list, engine::Size designSize,
                               const SDL_Rect& surface) {
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  const bool whole = surface.x == 0 && surface.y == 0 && surface.w == outWidth && surface.h == outHeight;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (whole) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  } else {
    SDL_SetRenderDrawColor(renderer_, letterbox_.r, letterbox_.g, letterbox_.b, 255);
  }
  SDL_RenderClear(renderer_);
  if (surface.w <= 0 || surface.h <= 0) {
    return;
  }
  if (!whole) {
    // The viewport offsets and clips everything drawn until it is reset.
    SDL_RenderSetViewport(renderer_, &surface);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, nullptr);
  }
  drawInViewport(list, designSize, surface.w, surface.h);
  if (!whole) {
    SDL_RenderSetViewport(renderer_, nullptr);
  }
}

void SdlDrawListRenderer::drawInViewport(const engine::DrawList& list, engine::Size designSize, int outWidth,
                                         int outHeight) {
  if (designSize.width <= 0.0f || designSize.height <= 0.0f) {
    return;
  }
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
  const float width = static_cast<float>(outWidth);
  const float height = static_cast<float>(outHeight);
  for (const engine::DrawBatch& batch : list.batches()) {
    // Pictures wholly off the output (the level select's other pages) are not drawn, nor
    // uploaded until they show.
    bool shows = false;
    for (std::size_t quad = batch.firstVertex; quad < batch.firstVertex + batch.vertexCount && !shows;
         quad += 4) {
      shows = quadShows(vertices_, quad, width, height);
    }
    if (!shows) {
      continue;
    }
    const SDL_BlendMode blend =
        batch.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* texture = nullptr;
    if (batch.texture != nullptr) {
      texture = textureFor(*batch.texture);
      if (texture == nullptr) {
        continue;  // a picture that cannot be shown draws nothing
      }
      SDL_SetTextureBlendMode(texture, blend);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    if (!software_ || texture == nullptr) {
      SDL_RenderGeometry(renderer_, texture, vertices_.data() + batch.firstVertex,
                         static_cast<int>(batch.vertexCount), indices_.data(),
                         static_cast<int>(batch.vertexCount / 4 * 6));
      continue;
    }
    // Software: upright quads as copies, the others as geometry, in drawing order.
    for (std::size_t quad = batch.firstVertex; quad < batch.firstVertex + batch.vertexCount; quad += 4) {
      if (!quadShows(vertices_, quad, width, height)) {
        continue;
      }
      if (!copyUprightQuad(texture, quad)) {
        SDL_RenderGeometry(renderer_, texture, vertices_.data() + quad, 4, indices_.data(), 6);
      }
    }
  }
  forgetUnseenPictures();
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

SDL_Texture* SdlDrawListRenderer::textureFor(const engine::Texture& texture) {
  if (auto* handle = static_cast<TextureHandle*>(texture.getBackendHandle())) {
    if (handle->owner.lock() == alive_) {
      handle->lastDrawn = frame_;
      return handle->texture;
    }
  }
  const engine::Image& image = texture.getImage();
  if (!image.isValid()) {
    return nullptr;
  }
  // A picture of one colour (a screen-sized dimming overlay) goes up as one pixel of it:
  // stretched over the quad it draws the same, in a ten-millionth of the memory.
  const bool onePixel = isOneColour(image);
  const int width = onePixel ? 1 : image.width;
  const int height = onePixel ? 1 : image.height;
  SDL_Texture* uploaded =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (uploaded == nullptr) {
    engine::logOnce("Couldn't upload %s: %s", texture.getKey().c_str(), SDL_GetError());
    return nullptr;
  }
  if (onePixel || image.premultiplied) {
    const std::vector<std::uint8_t> pixels = straightPixels(
        onePixel ? std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 4) : image.pixels,
        image.premultiplied);
    SDL_UpdateTexture(uploaded, nullptr, pixels.data(), width * 4);
  } else {
    SDL_UpdateTexture(uploaded, nullptr, image.pixels.data(), width * 4);
  }
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  ++uploads_;
  // The slot and the pixels are caches beside the picture, not part of it: filling one and
  // dropping the other does not change what the texture shows, so a drawn (const) texture may.
  auto& cached = const_cast<engine::Texture&>(texture);
  auto* handle = new TextureHandle{uploaded, alive_, this, &cached, frame_};
  cached.setBackendHandle(handle, destroyHandle);
  handles_.insert(handle);
  if (releasesPictures_) {
    cached.releaseImage();
  }
  return uploaded;
}

}  // namespace sdl
