#include "backends/web/CanvasQuad.hpp"

#include <algorithm>
#include <cmath>

namespace web {
namespace {

struct Point {
  float x;
  float y;
};

}  // namespace

std::optional<CanvasQuad> canvasQuadFor(std::span<const engine::DrawVertex, 4> corners, float textureWidth,
                                        float textureHeight, engine::Size designSize, int canvasWidth,
                                        int canvasHeight) {
  if (designSize.width <= 0.0f || designSize.height <= 0.0f) {
    return std::nullopt;
  }
  const float sx = static_cast<float>(canvasWidth) / designSize.width;
  const float sy = static_cast<float>(canvasHeight) / designSize.height;
  // Design space has y up from the bottom; the canvas has y down from the top.
  auto toCanvas = [&](const engine::DrawVertex& v) {
    return Point{v.x * sx, (designSize.height - v.y) * sy};
  };
  const engine::DrawVertex& tl = corners[0];
  const engine::DrawVertex& tr = corners[1];
  const engine::DrawVertex& bl = corners[2];
  const engine::DrawVertex& br = corners[3];

  CanvasQuad quad;
  if (textureWidth <= 0.0f || textureHeight <= 0.0f) {
    const Point o = toCanvas(tl), x = toCanvas(tr), y = toCanvas(bl);
    quad.a = x.x - o.x, quad.b = x.y - o.y, quad.c = y.x - o.x, quad.d = y.y - o.y, quad.e = o.x,
    quad.f = o.y;
    return quad;
  }
  quad.srcX = std::min(tl.u, br.u) * textureWidth;
  quad.srcY = std::min(tl.v, br.v) * textureHeight;
  quad.srcW = std::fabs(br.u - tl.u) * textureWidth;
  quad.srcH = std::fabs(br.v - tl.v) * textureHeight;
  if (quad.srcW <= 0.0f || quad.srcH <= 0.0f) {
    return std::nullopt;
  }
  // The source rectangle starts at the smaller u and v; the corner holding those is where its
  // origin lands, and its axes run to the corners with the larger u and the larger v.
  const engine::DrawVertex* corner[2][2] = {{&tl, &tr}, {&bl, &br}};  // [v side][u side]
  const int u0 = br.u < tl.u ? 1 : 0;
  const int v0 = br.v < tl.v ? 1 : 0;
  const Point o = toCanvas(*corner[v0][u0]);
  const Point x = toCanvas(*corner[v0][1 - u0]);
  const Point y = toCanvas(*corner[1 - v0][u0]);
  quad.a = (x.x - o.x) / quad.srcW, quad.b = (x.y - o.y) / quad.srcW;
  quad.c = (y.x - o.x) / quad.srcH, quad.d = (y.y - o.y) / quad.srcH;
  quad.e = o.x, quad.f = o.y;
  return quad;
}

bool quadShowsOnCanvas(std::span<const engine::DrawVertex, 4> corners, engine::Size designSize,
                       int canvasWidth, int canvasHeight) {
  if (designSize.width <= 0.0f || designSize.height <= 0.0f) {
    return false;
  }
  // In design space: the canvas is the design area itself.
  float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
  for (const engine::DrawVertex& corner : corners.subspan<1>()) {
    left = std::min(left, corner.x), right = std::max(right, corner.x);
    bottom = std::min(bottom, corner.y), top = std::max(top, corner.y);
  }
  return canvasWidth > 0 && canvasHeight > 0 && right > 0.0f && left < designSize.width && top > 0.0f &&
         bottom < designSize.height;
}

}  // namespace web
