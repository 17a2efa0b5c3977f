#include "backends/sdl/SoftwareQuad.hpp"

#include "backends/sdl/ExactQuotient.hpp"
#include "backends/sdl/SoftwareQuadBlend.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {
namespace {

// SDL's software triangles work in half pixels (one bit of fixed point), so that a pixel's centre
// is a whole number.
constexpr int kFixedOne = 2;

struct Point {
  int x;
  int y;
};

// (b - a) x (c - a), as SDL's cross_product.
std::int64_t cross(Point a, Point b, std::int64_t cx, std::int64_t cy) {
  return static_cast<std::int64_t>(b.x - a.x) * (cy - a.y) -
         static_cast<std::int64_t>(b.y - a.y) * (cx - a.x);
}

// SDL's top-left rule: pixel centres exactly on a top or left edge belong to the triangle.
bool isTopLeft(Point a, Point b, bool clockwise) {
  if (clockwise) {
    return (a.y == b.y && a.x < b.x) || b.y < a.y;
  }
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// floor(n / d) for d > 0.
std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// floor(n / d) for a numerator n that moves by whole steps: kept as the quotient and the
// remainder (0 <= remainder < d), so that each step costs an add and a compare.
struct Stepper {
  struct Step {
    std::int64_t whole;
    std::int64_t part;
  };
  Stepper(std::int64_t n, std::int64_t d) : whole(floorDiv(n, d)), part(n - whole * d), divisor(d) {}
  Step step(std::int64_t by) const {
    const std::int64_t q = floorDiv(by, divisor);
    return Step{q, by - q * divisor};
  }
  // Without a branch: the carry is as likely as not, and a mispredicted jump per pixel cost more
  // than the pixel's blending.
  void advance(const Step& by) {
    part += by.part;
    const std::int64_t carry = part >= divisor ? 1 : 0;
    whole += by.whole + carry;
    part -= divisor & -carry;
  }
  std::int64_t whole;
  std::int64_t part;
  std::int64_t divisor;
};

// The texels of four pixels side by side along a row, found at once: the numerators of u and v of
// each (the texel is a numerator over the triangle's area, rounded down), and their quotients as
// an ExactQuotient, in four 32-bit lanes (with SSE2, in one register each). Lane k is the k-th
// pixel from where the row starts; all move four pixels a step. Numerators wrap to 32 bits: one
// inside the triangle is below 2^31, so it comes out whole however large the step, while a lane
// past the row's end may hold anything and its offset is not to be read.
class FourTexelOffsets {
 public:
  // Numerators move by `rightU` and `rightV` a pixel; u and v lie in a picture `width` wide,
  // both below 2^15.
  FourTexelOffsets(const ExactQuotient& quotient, std::int64_t rightU, std::int64_t rightV, int width)
      : quotient_(quotient),
        rightU_(static_cast<std::uint32_t>(rightU)),
        rightV_(static_cast<std::uint32_t>(rightV)),
        width_(static_cast<std::uint32_t>(width)) {
#if defined(__SSE2__)
    const auto steps = [](std::uint32_t by) {
      return _mm_setr_epi32(0, static_cast<int>(by), static_cast<int>(2u * by), static_cast<int>(3u * by));
    };
    stepsU_ = steps(rightU_);
    stepsV_ = steps(rightV_);
    fourU_ = _mm_set1_epi32(static_cast<int>(rightU_ * 4u));
    fourV_ = _mm_set1_epi32(static_cast<int>(rightV_ * 4u));
    factor_ = _mm_set1_epi32(static_cast<int>(quotient.factor));
    shift_ = _mm_cvtsi32_si128(quotient.shift);
    across_ = _mm_set1_epi32(static_cast<int>(1u | width_ << 16));
#endif
  }

  // Puts the lanes at the four pixels from the one whose numerators are `u` and `v`.
  void startAt(std::int64_t u, std::int64_t v) {
#if defined(__SSE2__)
    lanesU_ = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(u))), stepsU_);
    lanesV_ = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(v))), stepsV_);
#else
    for (std::uint32_t k = 0; k < 4; ++k) {
      u_[k] = static_cast<std::uint32_t>(u) + k * rightU_;
      v_[k] = static_cast<std::uint32_t>(v) + k * rightV_;
    }
#endif
  }

  // The four pixels' texel offsets in the picture (v * width + u); then the lanes move four
  // pixels on.
  void next(std::uint32_t (&offsets)[4]) {
#if defined(__SSE2__)
    // u beside v in each lane, 16 bits each, and one multiply-add by 1 beside the width.
    const __m128i pairs = _mm_or_si128(quotients(lanesU_), _mm_slli_epi32(quotients(lanesV_), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(offsets), _mm_madd_epi16(pairs, across_));
    lanesU_ = _mm_add_epi32(lanesU_, fourU_);
    lanesV_ = _mm_add_epi32(lanesV_, fourV_);
#else
    for (int k = 0; k < 4; ++k) {
      offsets[k] = quotient_.of(v_[k]) * width_ + quotient_.of(u_[k]);
      u_[k] += rightU_ * 4u;
      v_[k] += rightV_ * 4u;
    }
#endif
  }

 private:
#if defined(__SSE2__)
  // Each lane's quotient. A lane past the row's end may give more than 32 bits: masked off, so
  // that it spoils only its own lane.
  __m128i quotients(__m128i numerators) const {
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(numerators, factor_), shift_);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(numerators, 32), factor_), shift_);
    return _mm_or_si128(_mm_and_si128(even, _mm_set_epi32(0, -1, 0, -1)), _mm_slli_epi64(odd, 32));
  }
#endif

  ExactQuotient quotient_;  // the lanes' own, without SSE2
  std::uint32_t rightU_;
  std::uint32_t rightV_;
  std::uint32_t width_;
#if defined(__SSE2__)
  __m128i stepsU_;  // 0, 1, 2 and 3 steps
  __m128i stepsV_;
  __m128i fourU_;
  __m128i fourV_;
  __m128i factor_;
  __m128i shift_;
  __m128i across_;
  __m128i lanesU_ = _mm_setzero_si128();
  __m128i lanesV_ = _mm_setzero_si128();
#else
  std::uint32_t u_[4] = {};
  std::uint32_t v_[4] = {};
#endif
};

// One edge function along the rows of the box: which steps x along a row have
// value + x * step >= least, so that only the pixels inside the triangle are visited. The bound
// is ceil((least - value) / step) for a rising value and floor((value - least) / -step) for a
// falling one; the value moves by `down` from row to row, so the bound is kept as a Stepper and
// needs no division per row.
class EdgeBound {
 public:
  EdgeBound(std::int64_t value, std::int64_t step, std::int64_t least, std::int64_t down)
      : step_(step),
        value_(value - least),
        bound_(value - least, step != 0 ? std::llabs(step) : 1),
        down_(bound_.step(down)),
        downValue_(down) {}
  // Narrows [first, last] to the steps of this row inside the edge.
  void narrow(std::int64_t& first, std::int64_t& last) const {
    if (step_ > 0) {
      first = std::max(first, -bound_.whole);
    } else if (step_ < 0) {
      last = std::min(last, bound_.whole);
    } else if (value_ < 0) {
      last = first - 1;
    }
  }
  void nextRow() {
    bound_.advance(down_);
    value_ += downValue_;
  }

 private:
  std::int64_t step_;
  std::int64_t value_;  // value - least, for an edge along the row
  Stepper bound_;
  Stepper::Step down_;
  std::int64_t downValue_;
};

// SDL_IntersectRect: empty when either is.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) {
    return SDL_Rect{a.x, a.y, 0, 0};
  }
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w);
  const int bottom = std::min(a.y + a.h, b.y + b.h);
  return SDL_Rect{left, top, right - left, bottom - top};
}

// SDL_SW_BlitTriangle for one triangle in half pixels (d) and texels (s), into `clip`.
void blitTriangle(SDL_Surface* surface, const SDL_Rect& clip, Point d0, Point d1, Point d2, Point s0,
                  Point s1, Point s2, const PicturePixels& picture, const QuadBlend& blend) {
  std::int64_t area = cross(d0, d1, d2.x, d2.y);
  if (area == 0) {
    return;
  }
  const int minX = std::min({d0.x, d1.x, d2.x});
  const int maxX = std::max({d0.x, d1.x, d2.x});
  const int minY = std::min({d0.y, d1.y, d2.y});
  const int maxY = std::max({d0.y, d1.y, d2.y});
  SDL_Rect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};

  // SDL reaches the largest texel included, so the largest coordinate steps back by one.
  const int maxU = std::max({s0.x, s1.x, s2.x});
  const int maxV = std::max({s0.y, s1.y, s2.y});
  if (maxU > std::min({s0.x, s1.x, s2.x})) {
    for (Point* s : {&s0, &s1, &s2}) {
      s->x -= s->x == maxU ? 1 : 0;
    }
  }
  if (maxV > std::min({s0.y, s1.y, s2.y})) {
    for (Point* s : {&s0, &s1, &s2}) {
      s->y -= s->y == maxV ? 1 : 0;
    }
  }

  box = intersect(box, SDL_Rect{0, 0, surface->w, surface->h});
  box = intersect(box, clip);
  if (box.w <= 0 || box.h <= 0) {
    return;
  }

  const bool clockwise = area > 0;
  area = std::llabs(area);
  const std::int64_t sign = clockwise ? 1 : -1;
  // Edge functions at the centre of the box's first pixel, and their steps a pixel right and down.
  const std::int64_t px = static_cast<std::int64_t>(box.x) * kFixedOne + kFixedOne / 2;
  const std::int64_t py = static_cast<std::int64_t>(box.y) * kFixedOne + kFixedOne / 2;
  const std::int64_t row0 = sign * cross(d1, d2, px, py);
  const std::int64_t row1 = sign * cross(d2, d0, px, py);
  const std::int64_t row2 = sign * cross(d0, d1, px, py);
  const std::int64_t right0 = sign * (d1.y - d2.y) * kFixedOne;
  const std::int64_t right1 = sign * (d2.y - d0.y) * kFixedOne;
  const std::int64_t right2 = sign * (d0.y - d1.y) * kFixedOne;
  const std::int64_t down0 = sign * (d2.x - d1.x) * kFixedOne;
  const std::int64_t down1 = sign * (d0.x - d2.x) * kFixedOne;
  const std::int64_t down2 = sign * (d1.x - d0.x) * kFixedOne;
  const std::int64_t least0 = isTopLeft(d1, d2, clockwise) ? 0 : 1;
  const std::int64_t least1 = isTopLeft(d2, d0, clockwise) ? 0 : 1;
  const std::int64_t least2 = isTopLeft(d0, d1, clockwise) ? 0 : 1;

  // The texel is (w0 s0 + w1 s1 + w2 s2) / area, rounded down (never below zero inside the
  // triangle, so SDL's division gives the same). Its numerators move by fixed steps along rows and
  // columns (w0 + w1 + w2 is the area at every pixel), and the quotient is exact.
  std::int64_t rowU = row0 * s0.x + row1 * s1.x + row2 * s2.x;
  std::int64_t rowV = row0 * s0.y + row1 * s1.y + row2 * s2.y;
  const std::int64_t rightU = right0 * (s0.x - s2.x) + right1 * (s1.x - s2.x);
  const std::int64_t rightV = right0 * (s0.y - s2.y) + right1 * (s1.y - s2.y);
  const std::int64_t downU = down0 * (s0.x - s2.x) + down1 * (s1.x - s2.x);
  const std::int64_t downV = down0 * (s0.y - s2.y) + down1 * (s1.y - s2.y);
  // Inside the triangle a numerator is at most the area times the largest texel coordinate.
  const ExactQuotient quotient(area, area * std::max({s0.x, s1.x, s2.x, s0.y, s1.y, s2.y, 0}));
  const FourTexelOffsets rowStart(quotient, rightU, rightV, picture.width);

  EdgeBound edges[3] = {EdgeBound(row0, right0, least0, down0), EdgeBound(row1, right1, least1, down1),
                        EdgeBound(row2, right2, least2, down2)};
  const FourPixelBlend blendFour(blend);
  // The texel at an offset in the picture, as four bytes R, G, B, A in one uint32.
  const auto texelAt = [&](std::uint32_t offset) {
    std::uint32_t texel;
    std::memcpy(&texel, picture.pixels + static_cast<std::size_t>(offset) * 4, 4);
    return texel;
  };
  auto* rows = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < box.h; ++y) {
    auto* out =
        reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(box.y + y) * surface->pitch) +
        box.x;
    // The pixels of the row inside all three edges, found once rather than tested one by one.
    std::int64_t first = 0;
    std::int64_t last = box.w - 1;
    for (const EdgeBound& edge : edges) {
      edge.narrow(first, last);
    }
    if (first <= last) {
      // Four texels found at once, then fetched one by one (each pixel has its own) and blended
      // together. The lanes are a copy of their own, to stay in registers: the pixels written
      // could alias them.
      FourTexelOffsets lanes = rowStart;
      lanes.startAt(rowU + first * rightU, rowV + first * rightV);
      std::uint32_t offsets[4];
      std::uint32_t texels[4];
      int x = static_cast<int>(first);
      const int end = static_cast<int>(last) + 1;
      for (; x + 4 <= end; x += 4) {
        lanes.next(offsets);
        for (int k = 0; k < 4; ++k) {
          texels[k] = texelAt(offsets[k]);
        }
        blendFour.apply(texels, out + x, 4);
      }
      if (x < end) {
        // One to three left, each fetched only when inside (past the row's end a lane may point
        // anywhere). Fixed indices keep the texels in registers.
        lanes.next(offsets);
        const int count = end - x;
        texels[0] = texelAt(offsets[0]);
        texels[1] = count > 1 ? texelAt(offsets[1]) : 0u;
        texels[2] = count > 2 ? texelAt(offsets[2]) : 0u;
        texels[3] = 0u;
        blendFour.apply(texels, out + x, count);
      }
    }
    for (EdgeBound& edge : edges) {
      edge.nextRow();
    }
    rowU += downU;
    rowV += downV;
  }
}

// Whether SDL's software geometry takes the triangles 0 1 2 and 1 3 2 for a rectangle (and so
// copies the picture instead), by its own test: the top-left and bottom-right corners of the
// second triangle, and each triangle's third corner in line with them.
bool sdlTakesForRectangle(const SDL_Vertex corners[4]) {
  const int first[3] = {0, 1, 2};
  const int second[3] = {1, 3, 2};
  const auto x = [&](int k) { return corners[k].position.x; };
  const auto y = [&](int k) { return corners[k].position.y; };
  const int k0 = second[0];
  const int k1 = second[1];
  const int k2 = second[2];
  int a = 0;
  if (x(k0) <= x(k1) && y(k0) <= y(k1)) {
    a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
  } else {
    a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
  }
  int b = 0;
  if (x(k0) >= x(k1) && y(k0) >= y(k1)) {
    b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
  } else {
    b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
  }
  const auto other = [&](const int(&triangle)[3]) {
    for (int k : triangle) {
      if (k != a && k != b) {
        return k;
      }
    }
    return triangle[2];
  };
  const auto inLine = [&](int c) { return (x(a) == x(c) && y(b) == y(c)) || (y(a) == y(c) && x(b) == x(c)); };
  return inLine(other(second)) && inLine(other(first));
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool drawQuadAsSdlSoftware(const SoftwareTarget& target, const SDL_Vertex corners[4],
                           const PicturePixels& picture, bool additive) {
  SDL_Surface* surface = target.surface;
  if (surface == nullptr || surface->pixels == nullptr || SDL_MUSTLOCK(surface) ||
      surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x00ff0000u ||
      surface->format->Gmask != 0x0000ff00u || surface->format->Bmask != 0x000000ffu ||
      (surface->format->Amask != 0u && surface->format->Amask != 0xff000000u)) {
    return false;
  }
  // Texel coordinates are found in 16 bits.
  constexpr int kMostSide = (1 << 15) - 1;
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 || picture.width > kMostSide ||
      picture.height > kMostSide) {
    return false;
  }
  for (int i = 1; i < 4; ++i) {
    if (!sameColour(corners[0].color, corners[i].color)) {
      return false;  // SDL shades such a quad across its corners
    }
  }
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint& uv = corners[i].tex_coord;
    if (!(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f)) {
      return false;  // SDL refuses it
    }
  }
  if (sdlTakesForRectangle(corners)) {
    return false;  // SDL copies it as a rectangle
  }
  // Corners cut to whole pixels (towards zero, as SDL casts) in half pixels on the surface, and to
  // whole texels.
  Point d[4];
  Point s[4];
  const float maxPosition = static_cast<float>(1 << 20);
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint& p = corners[i].position;
    if (!(p.x > -maxPosition && p.x < maxPosition && p.y > -maxPosition && p.y < maxPosition)) {
      return false;
    }
    d[i] = Point{(static_cast<int>(p.x) + target.originX) * kFixedOne,
                 (static_cast<int>(p.y) + target.originY) * kFixedOne};
    s[i] = Point{static_cast<int>(corners[i].tex_coord.x * static_cast<float>(picture.width)),
                 static_cast<int>(corners[i].tex_coord.y * static_cast<float>(picture.height))};
  }
  // SDL sums texel coordinates times the area in plain ints; where that could overflow, it is
  // left to SDL. Below that, every numerator of ours is under 2^31 too.
  constexpr int kTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
  for (const auto& t : kTriangles) {
    const std::int64_t area = std::llabs(cross(d[t[0]], d[t[1]], d[t[2]].x, d[t[2]].y));
    const std::int64_t largest = std::max(picture.width, picture.height);
    if (area * (largest + 1) > std::numeric_limits<int>::max()) {
      return false;
    }
    // Every texel the triangle reaches must lie in the picture (SDL reads past a row otherwise).
    for (int axis = 0; axis < 2; ++axis) {
      int values[3];
      for (int k = 0; k < 3; ++k) {
        values[k] = axis == 0 ? s[t[k]].x : s[t[k]].y;
      }
      const int low = std::min({values[0], values[1], values[2]});
      int high = std::max({values[0], values[1], values[2]});
      high -= high > low ? 1 : 0;
      if (low < 0 || high >= (axis == 0 ? picture.width : picture.height)) {
        return false;
      }
    }
  }

  const SDL_Color& colour = corners[0].color;
  const QuadBlend blend =
      QuadBlend::of(colour.r, colour.g, colour.b, colour.a, additive, surface->format->Amask != 0u);
  for (const auto& t : kTriangles) {
    blitTriangle(surface, target.clip, d[t[0]], d[t[1]], d[t[2]], s[t[0]], s[t[1]], s[t[2]], picture, blend);
  }
  return true;
}

}  // namespace sdl
