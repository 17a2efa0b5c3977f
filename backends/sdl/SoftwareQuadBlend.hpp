#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {

// The colour and blending of one quad, as SDL 2.26's slow triangle blitter applies them to a
// straight-alpha RGBA texel over an XRGB or ARGB pixel. This is the reference: every faster form
// below must give its very pixels.
struct QuadBlend {
  unsigned r, g, b, a;
  bool modulateColour;
  bool modulateAlpha;
  bool additive;
  bool keepsAlpha;  // the surface has an alpha channel

  // The blend of a quad of colour r, g, b, a (white and opaque skip their multiplications).
  static QuadBlend of(unsigned r, unsigned g, unsigned b, unsigned a, bool additive, bool keepsAlpha) {
    return QuadBlend{r, g, b, a, r != 255u || g != 255u || b != 255u, a != 255u, additive, keepsAlpha};
  }

  std::uint32_t apply(const std::uint8_t* texel, std::uint32_t under) const {
    if (texel[3] == 0u) {
      // Nothing of it shows (a flake's corners): what is under stays, less a missing alpha channel.
      return keepsAlpha ? under : under & 0x00ffffffu;
    }
    unsigned srcR = texel[0];
    unsigned srcG = texel[1];
    unsigned srcB = texel[2];
    unsigned srcA = texel[3];
    if (modulateColour) {
      srcR = srcR * r / 255u;
      srcG = srcG * g / 255u;
      srcB = srcB * b / 255u;
    }
    if (modulateAlpha) {
      srcA = srcA * a / 255u;
    }
    if (srcA == 255u && !additive) {
      // Covers what is under it whole (a button's face).
      return (keepsAlpha ? 0xff000000u : 0u) | srcR << 16 | srcG << 8 | srcB;
    }
    if (srcA < 255u) {
      srcR = srcR * srcA / 255u;
      srcG = srcG * srcA / 255u;
      srcB = srcB * srcA / 255u;
    }
    unsigned dstR = (under >> 16) & 0xffu;
    unsigned dstG = (under >> 8) & 0xffu;
    unsigned dstB = under & 0xffu;
    unsigned dstA = keepsAlpha ? under >> 24 : 0xffu;
    if (additive) {
      dstR = std::min(255u, srcR + dstR);
      dstG = std::min(255u, srcG + dstG);
      dstB = std::min(255u, srcB + dstB);
    } else {
      const unsigned keep = 255u - srcA;
      dstR = srcR + keep * dstR / 255u;
      dstG = srcG + keep * dstG / 255u;
      dstB = srcB + keep * dstB / 255u;
      dstA = srcA + keep * dstA / 255u;
    }
    // Without an alpha channel SDL writes the fourth byte as 0.
    return (keepsAlpha ? dstA << 24 : 0u) | dstR << 16 | dstG << 8 | dstB;
  }
};

#if defined(__SSE2__)
// x / 255 rounded down in each 16-bit lane, as x * 32897 / 2^23: 32897 * 255 is 2^23 + 127, so
// the product overshoots x / 255 by x * 127 / (255 * 2^23) < 1 / 255 and never reaches the next
// whole number, for every 16-bit x.
inline __m128i divideBy255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(32897))), 7);
}
#endif

// QuadBlend::apply for up to four pixels at once, with SSE2 in 16-bit lanes where the compiler has
// it. It has no branch on the texels: QuadBlend's special cases are all instances of one sum,
// which is what is computed here (in the order B, G, R, A of the surface's pixels),
//   s     = texel * colour / 255                 the modulated texel, alpha included
//   shown = s * s.alpha / 255, alpha lane s.alpha (blend) or 0 (add)
//   kept  = under * (255 - s.alpha) / 255 (blend) or under (add)
//   out   = min(255, shown + kept), fourth byte 0 without an alpha channel.
// A texel of alpha 0 gives shown 0 and kept = under; alpha 255 under blend gives kept 0 and
// shown = s; each division is the same floor as SDL's, and blend never passes 255.
class FourPixelBlend {
 public:
#if defined(__SSE2__)
  explicit FourPixelBlend(const QuadBlend& blend) {
    const auto lanes = [](unsigned blue, unsigned green, unsigned red, unsigned alpha) {
      const auto lane = [](unsigned v) { return static_cast<short>(v); };
      return _mm_setr_epi16(lane(blue), lane(green), lane(red), lane(alpha), lane(blue), lane(green),
                            lane(red), lane(alpha));
    };
    colour_ = lanes(blend.b, blend.g, blend.r, blend.a);
    colourLanes_ = lanes(0xffffu, 0xffffu, 0xffffu, 0u);
    shownAlpha_ = lanes(0u, 0u, 0u, blend.additive ? 0u : 255u);
    coverage_ = _mm_set1_epi16(blend.additive ? 0 : -1);
    written_ = _mm_set1_epi32(blend.keepsAlpha ? -1 : 0x00ffffff);
    keepsAlpha_ = blend.keepsAlpha;
  }
#else
  explicit FourPixelBlend(const QuadBlend& blend) : blend_(blend) {}
#endif

  // texels: four texels as four bytes R, G, B, A read into a uint32 each, of which the first
  // `count` (1 to 4) are drawn (all four must hold a value; those past `count` change nothing);
  // out: the `count` pixels they go over, blended in place. Nothing of `out` past `count` is read
  // or written.
  void apply(const std::uint32_t texels[4], std::uint32_t* out, int count) const {
#if defined(__SSE2__)
    if (((texels[0] | texels[1] | texels[2] | texels[3]) & 0xff000000u) == 0u) {
      // Clear texels (a flake's corners) leave every byte as it was, but for the fourth on a
      // surface without an alpha channel.
      if (!keepsAlpha_) {
        store(out, count, _mm_and_si128(load(out, count), written_));
      }
      return;
    }
    const __m128i zero = _mm_setzero_si128();
    // Put together from the four values rather than loaded: they were just stored one by one,
    // and a wide load of narrow stores waits for them to land.
    const __m128i texel = _mm_set_epi32(static_cast<int>(texels[3]), static_cast<int>(texels[2]),
                                        static_cast<int>(texels[1]), static_cast<int>(texels[0]));
    const __m128i below = load(out, count);
    const __m128i low = blendTwo(_mm_unpacklo_epi8(texel, zero), _mm_unpacklo_epi8(below, zero));
    const __m128i high = blendTwo(_mm_unpackhi_epi8(texel, zero), _mm_unpackhi_epi8(below, zero));
    store(out, count, _mm_and_si128(_mm_packus_epi16(low, high), written_));
#else
    for (int i = 0; i < count; ++i) {
      std::uint8_t bytes[4];
      std::memcpy(bytes, &texels[i], 4);
      out[i] = blend_.apply(bytes, out[i]);
    }
#endif
  }

 private:
#if defined(__SSE2__)
  // The first `count` pixels at `at` (a short row end loaded by parts, not through memcpy, whose
  // call for a few bytes cost more than the blending).
  static __m128i load(const std::uint32_t* at, int count) {
    switch (count) {
      case 1:
        return _mm_cvtsi32_si128(static_cast<int>(at[0]));
      case 2:
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
      case 3:
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                                  _mm_cvtsi32_si128(static_cast<int>(at[2])));
      default:
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
  }

  static void store(std::uint32_t* at, int count, __m128i pixels) {
    switch (count) {
      case 1:
        at[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(pixels));
        break;
      case 2:
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pixels);
        break;
      case 3:
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pixels);
        at[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8)));
        break;
      default:
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
    }
  }

  // Two pixels: texels in lanes R, G, B, A and the pixels under them in lanes B, G, R, A.
  __m128i blendTwo(__m128i texel, __m128i under) const {
    constexpr int kToSurfaceOrder = _MM_SHUFFLE(3, 0, 1, 2);
    constexpr int kAlpha = _MM_SHUFFLE(3, 3, 3, 3);
    texel = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texel, kToSurfaceOrder), kToSurfaceOrder);
    const __m128i modulated = divideBy255(_mm_mullo_epi16(texel, colour_));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(modulated, kAlpha), kAlpha);
    const __m128i shownBy = _mm_or_si128(_mm_and_si128(alpha, colourLanes_), shownAlpha_);
    const __m128i shown = divideBy255(_mm_mullo_epi16(modulated, shownBy));
    const __m128i keptBy = _mm_sub_epi16(_mm_set1_epi16(255), _mm_and_si128(alpha, coverage_));
    const __m128i kept = divideBy255(_mm_mullo_epi16(under, keptBy));
    return _mm_add_epi16(shown, kept);
  }

  __m128i colour_;       // b, g, r, a in each pixel's lanes
  __m128i colourLanes_;  // all ones in the colour lanes, zero in the alpha lane
  __m128i shownAlpha_;   // what the alpha lane of `shown` is multiplied by: 255 (blend) or 0 (add)
  __m128i coverage_;     // all ones when the texel's alpha hides what is under (blend), zero (add)
  __m128i written_;      // the bits of each pixel written: all, or all but the fourth byte
  bool keepsAlpha_;
#else
  QuadBlend blend_;
#endif
};

}  // namespace sdl
