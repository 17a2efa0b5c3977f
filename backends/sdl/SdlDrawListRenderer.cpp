#include "backends/sdl/SdlDrawListRenderer.hpp"

#include <algorithm>
#include <cassert>

#include "engine/DrawList.hpp"
#include "engine/Log.hpp"
#include "engine/Texture.hpp"

namespace sdl {
namespace {

// What a texture's backend slot holds: the SDL_Texture and the renderer it belongs to.
struct TextureHandle {
  SDL_Texture* texture = nullptr;
  std::weak_ptr<int> owner;
};

void destroyHandle(void* opaque) {
  auto* handle = static_cast<TextureHandle*>(opaque);
  // Once the renderer is gone SDL has freed the texture with it.
  if (!handle->owner.expired()) {
    SDL_DestroyTexture(handle->texture);
  }
  delete handle;
}

// SDL blends straight (not premultiplied) alpha; a premultiplied picture is divided back.
std::vector<std::uint8_t> straightPixels(const engine::Image& image) {
  std::vector<std::uint8_t> pixels = image.pixels;
  if (image.premultiplied) {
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

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<int>(0)) {
  assert(renderer_ != nullptr);
}

SdlDrawListRenderer::~SdlDrawListRenderer() = default;

void SdlDrawListRenderer::draw(const engine::DrawList& list, engine::Size designSize) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  if (designSize.width <= 0.0f || designSize.height <= 0.0f || outWidth <= 0 || outHeight <= 0) {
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

  for (const engine::DrawBatch& batch : list.batches()) {
    if (batch.vertexCount == 0) {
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
    SDL_RenderGeometry(renderer_, texture, vertices_.data() + batch.firstVertex,
                       static_cast<int>(batch.vertexCount), indices_.data(),
                       static_cast<int>(batch.vertexCount / 4 * 6));
  }
}

SDL_Texture* SdlDrawListRenderer::textureFor(const engine::Texture& texture) {
  if (auto* handle = static_cast<TextureHandle*>(texture.getBackendHandle())) {
    if (handle->owner.lock() == alive_) {
      return handle->texture;
    }
  }
  const engine::Image& image = texture.getImage();
  if (!image.isValid()) {
    return nullptr;
  }
  SDL_Texture* uploaded = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                            image.width, image.height);
  if (uploaded == nullptr) {
    engine::logOnce("Couldn't upload %s: %s", texture.getKey().c_str(), SDL_GetError());
    return nullptr;
  }
  if (image.premultiplied) {
    const std::vector<std::uint8_t> pixels = straightPixels(image);
    SDL_UpdateTexture(uploaded, nullptr, pixels.data(), image.width * 4);
  } else {
    SDL_UpdateTexture(uploaded, nullptr, image.pixels.data(), image.width * 4);
  }
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  ++uploads_;
  // The slot is a cache beside the picture, not part of it: filling it does not change what the
  // texture shows, so a drawn (const) texture may take it.
  const_cast<engine::Texture&>(texture).setBackendHandle(new TextureHandle{uploaded, alive_}, destroyHandle);
  return uploaded;
}

}  // namespace sdl
