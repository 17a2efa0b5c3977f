#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

// One corner of a textured quad, in design space (origin bottom left, y up). u and v run from 0 to 1
// over the texture, v = 0 at the picture's top row. The colour multiplies the texture; alpha is the
// node's opacity.
struct DrawVertex {
  float x = 0.0f;
  float y = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class BlendMode : std::uint8_t { Alpha, Additive };

// Consecutive quads that share a texture and blend mode. A null texture is a plain coloured quad.
struct DrawBatch {
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

// What a frame draws: quads in drawing order, four vertices each (top left, top right, bottom left,
// bottom right), grouped into batches. Backends turn each quad into two triangles.
class DrawList {
 public:
  void clear() {
    vertices_.clear();
    batches_.clear();
  }

  void addQuad(const Texture* texture, BlendMode blend, const DrawVertex (&corners)[4]) {
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend) {
      batches_.push_back({texture, blend, static_cast<std::uint32_t>(vertices_.size()), 0});
    }
    vertices_.insert(vertices_.end(), corners, corners + 4);
    batches_.back().vertexCount += 4;
  }

  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  std::size_t quadCount() const { return vertices_.size() / 4; }

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<DrawBatch> batches_;
};

}  // namespace engine
