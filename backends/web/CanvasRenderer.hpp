#pragma once

#include <vector>

#include "engine/Geometry.hpp"

namespace engine {
class DrawList;
class Texture;
}  // namespace engine

namespace web {

// Draws a draw list on the page's 2D canvas. Every quad is an affine image of its texture
// rectangle, so it becomes one drawImage under a transform with the quad's alpha; a quad without
// a texture is a filled unit square under the same transform. The design area is stretched over
// the whole canvas (exact fit). Each texture is uploaded once, when first drawn, and freed with it.
class CanvasRenderer {
 public:
  // Floats the page reads per quad (see velmoraDrawQuads).
  static constexpr int kFloatsPerQuad = 16;

  void draw(const engine::DrawList& list, engine::Size designSize, int canvasWidth, int canvasHeight);

 private:
  void pack(const engine::DrawList& list, engine::Size designSize, int canvasWidth, int canvasHeight);

  std::vector<float> packed_;
};

// The page's picture id for `texture`, uploading its pixels the first time.
int pageTextureFor(const engine::Texture& texture);

}  // namespace web
