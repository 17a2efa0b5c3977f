#include "backends/sdl/SdlDrawListRenderer.hpp"

#include <cassert>

#include "engine/DrawList.hpp"

namespace sdl {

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
    vertices_[i] = SDL_Vertex{{v.x * scaleX, (designSize.height - v.y) * scaleY}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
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
    const SDL_BlendMode blend = batch.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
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
    SDL_RenderGeometry(renderer_, texture, vertices_.data() + batch.firstVertex, static_cast<int>(batch.vertexCount),
                       indices_.data(), static_cast<int>(batch.vertexCount / 4 * 6));
  }
}

SDL_Texture* SdlDrawListRenderer::textureFor(const engine::Texture& /*texture*/) { return nullptr; }

}  // namespace sdl
