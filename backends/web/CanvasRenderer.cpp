#include "backends/web/CanvasRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backends/web/WebJs.hpp"
#include "engine/DrawList.hpp"
#include "engine/Texture.hpp"

namespace web {
namespace {

struct Point {
  float x;
  float y;
};

}  // namespace

int pageTextureFor(const engine::Texture& texture) {
  if (void* handle = texture.getBackendHandle()) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle));
  }
  const engine::Image& image = texture.getImage();
  if (!image.isValid()) {
    return 0;
  }
  const int id =
      velmoraTextureCreate(image.pixels.data(), image.width, image.height, image.premultiplied ? 1 : 0);
  // The handle is the page's id; the texture is const to the renderer but owns its handle.
  const_cast<engine::Texture&>(texture).setBackendHandle(
      reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)),
      [](void* h) { velmoraTextureDelete(static_cast<int>(reinterpret_cast<std::uintptr_t>(h))); });
  return id;
}

void CanvasRenderer::pack(const engine::DrawList& list, engine::Size designSize, int canvasWidth,
                          int canvasHeight) {
  packed_.clear();
  if (designSize.width <= 0.0f || designSize.height <= 0.0f) {
    return;
  }
  const float sx = static_cast<float>(canvasWidth) / designSize.width;
  const float sy = static_cast<float>(canvasHeight) / designSize.height;
  // Design space has y up from the bottom; the canvas has y down from the top.
  auto toCanvas = [&](const engine::DrawVertex& v) {
    return Point{v.x * sx, (designSize.height - v.y) * sy};
  };

  const std::vector<engine::DrawVertex>& vertices = list.vertices();
  packed_.reserve(list.quadCount() * kFloatsPerQuad);
  for (const engine::DrawBatch& batch : list.batches()) {
    int id = 0;
    float texWidth = 1.0f;
    float texHeight = 1.0f;
    if (batch.texture != nullptr) {
      id = pageTextureFor(*batch.texture);
      if (id == 0) {
        continue;  // a picture without pixels draws as nothing
      }
      texWidth = static_cast<float>(batch.texture->getPixelsWide());
      texHeight = static_cast<float>(batch.texture->getPixelsHigh());
    }
    for (std::uint32_t first = batch.firstVertex; first + 4 <= batch.firstVertex + batch.vertexCount;
         first += 4) {
      const engine::DrawVertex& tl = vertices[first];
      const engine::DrawVertex& tr = vertices[first + 1];
      const engine::DrawVertex& bl = vertices[first + 2];
      const engine::DrawVertex& br = vertices[first + 3];
      const float alpha = static_cast<float>(tl.a) / 255.0f;
      if (alpha <= 0.0f) {
        continue;
      }
      float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
      float srcX = 0, srcY = 0, srcW = 1, srcH = 1;
      if (batch.texture == nullptr) {
        const Point o = toCanvas(tl), x = toCanvas(tr), y = toCanvas(bl);
        a = x.x - o.x, b = x.y - o.y, c = y.x - o.x, d = y.y - o.y, e = o.x, f = o.y;
      } else {
        // The source rectangle runs from the smaller u and v; a flipped picture swaps the corners
        // the rectangle's origin and axes land on.
        const bool flipU = br.u < tl.u;
        const bool flipV = br.v < tl.v;
        srcX = std::min(tl.u, br.u) * texWidth;
        srcY = std::min(tl.v, br.v) * texHeight;
        srcW = std::fabs(br.u - tl.u) * texWidth;
        srcH = std::fabs(br.v - tl.v) * texHeight;
        if (srcW <= 0.0f || srcH <= 0.0f) {
          continue;
        }
        const engine::DrawVertex* corner[2][2] = {{&tl, &tr}, {&bl, &br}};  // [v side][u side]
        const int u0 = flipU ? 1 : 0;
        const int v0 = flipV ? 1 : 0;
        const Point o = toCanvas(*corner[v0][u0]);
        const Point x = toCanvas(*corner[v0][1 - u0]);
        const Point y = toCanvas(*corner[1 - v0][u0]);
        a = (x.x - o.x) / srcW, b = (x.y - o.y) / srcW, c = (y.x - o.x) / srcH, d = (y.y - o.y) / srcH;
        e = o.x, f = o.y;
      }
      const float quad[kFloatsPerQuad] = {static_cast<float>(id),
                                          batch.blend == engine::BlendMode::Additive ? 1.0f : 0.0f,
                                          alpha,
                                          srcX,
                                          srcY,
                                          srcW,
                                          srcH,
                                          a,
                                          b,
                                          c,
                                          d,
                                          e,
                                          f,
                                          static_cast<float>(tl.r),
                                          static_cast<float>(tl.g),
                                          static_cast<float>(tl.b)};
      packed_.insert(packed_.end(), quad, quad + kFloatsPerQuad);
    }
  }
}

void CanvasRenderer::draw(const engine::DrawList& list, engine::Size designSize, int canvasWidth,
                          int canvasHeight) {
  pack(list, designSize, canvasWidth, canvasHeight);
  velmoraDrawBegin();
  velmoraDrawQuads(packed_.data(), static_cast<int>(packed_.size() / kFloatsPerQuad));
}

}  // namespace web
