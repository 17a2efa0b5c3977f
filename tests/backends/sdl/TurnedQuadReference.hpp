#pragma once

// The turned quad's pixel rules the slow and plain way: every pixel of the clip is tested against
// each triangle at its centre and its texel found by one division, with no stepping, no lanes and
// no bounds worked out ahead. drawQuadAsSdlSoftware must give exactly these pixels.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <SDL.h>

#include "backends/sdl/SoftwareQuad.hpp"
#include "backends/sdl/SoftwareQuadBlend.hpp"

namespace testing_support {

// Draws what drawQuadAsSdlSoftware draws for a quad it accepts.
inline void drawTurnedQuadReference(const sdl::SoftwareTarget& target, const SDL_Vertex corners[4],
                                    const sdl::PicturePixels& picture, bool additive) {
  struct Point {
    std::int64_t x, y;
  };
  // Corners in half pixels (a pixel's centre is then a whole number) and in whole texels.
  Point at[4];
  Point texel[4];
  for (int i = 0; i < 4; ++i) {
    at[i] = {(static_cast<int>(corners[i].position.x) + target.originX) * 2,
             (static_cast<int>(corners[i].position.y) + target.originY) * 2};
    texel[i] = {static_cast<int>(corners[i].tex_coord.x * static_cast<float>(picture.width)),
                static_cast<int>(corners[i].tex_coord.y * static_cast<float>(picture.height))};
  }
  // Positive when c is to the right of a -> b on the screen (y down).
  const auto side = [](Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  const SDL_Color& colour = corners[0].color;
  const sdl::QuadBlend blend = sdl::QuadBlend::of(colour.r, colour.g, colour.b, colour.a, additive,
                                                  target.surface->format->Amask != 0u);
  SDL_Rect clip{0, 0, 0, 0};
  const SDL_Rect whole{0, 0, target.surface->w, target.surface->h};
  if (!SDL_IntersectRect(&target.clip, &whole, &clip)) {
    return;
  }
  for (const auto& corner : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 3, 2}}) {
    Point d[3] = {at[corner[0]], at[corner[1]], at[corner[2]]};
    Point s[3] = {texel[corner[0]], texel[corner[1]], texel[corner[2]]};
    std::int64_t area = side(d[0], d[1], d[2]);
    if (area == 0) {
      continue;
    }
    if (area < 0) {  // taken clockwise from here on
      std::swap(d[1], d[2]);
      std::swap(s[1], s[2]);
      area = -area;
    }
    // The last texel reached is the one before the largest coordinate.
    const std::int64_t mostU = std::max({s[0].x, s[1].x, s[2].x});
    const std::int64_t mostV = std::max({s[0].y, s[1].y, s[2].y});
    const bool acrossU = mostU > std::min({s[0].x, s[1].x, s[2].x});
    const bool acrossV = mostV > std::min({s[0].y, s[1].y, s[2].y});
    for (Point& t : s) {
      t.x -= acrossU && t.x == mostU ? 1 : 0;
      t.y -= acrossV && t.y == mostV ? 1 : 0;
    }
    // Clockwise, a top edge runs right along a row and a left edge runs up.
    const auto topOrLeft = [](Point a, Point b) { return (a.y == b.y && a.x < b.x) || b.y < a.y; };
    for (int y = clip.y; y < clip.y + clip.h; ++y) {
      for (int x = clip.x; x < clip.x + clip.w; ++x) {
        const Point centre{2 * x + 1, 2 * y + 1};
        // weight[k] is the edge facing corner k: zero on it, the area at the corner.
        const std::int64_t weight[3] = {side(d[1], d[2], centre), side(d[2], d[0], centre),
                                        side(d[0], d[1], centre)};
        const bool onEdgeKept[3] = {topOrLeft(d[1], d[2]), topOrLeft(d[2], d[0]), topOrLeft(d[0], d[1])};
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          inside = inside && (weight[k] > 0 || (weight[k] == 0 && onEdgeKept[k]));
        }
        if (!inside) {
          continue;
        }
        const std::int64_t u = (weight[0] * s[0].x + weight[1] * s[1].x + weight[2] * s[2].x) / area;
        const std::int64_t v = (weight[0] * s[0].y + weight[1] * s[1].y + weight[2] * s[2].y) / area;
        auto* pixel =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.surface->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * target.surface->pitch) +
            x;
        *pixel = blend.apply(picture.pixels + (v * picture.width + u) * 4, *pixel);
      }
    }
  }
}

}  // namespace testing_support
