// The turned quads' pixels are blended four at a time; each must come out as QuadBlend::apply,
// SDL's own arithmetic one pixel at a time, gives it.
#include "backends/sdl/SoftwareQuadBlend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(__SSE2__)
// Every product of two bytes is at most 255 * 255; the division is exact for every 16-bit value.
TEST(SoftwareQuadBlend, DividesBy255ExactlyForEvery16BitValue) {
  constexpr int kLargest = 65535;
  for (int first = 0; first <= kLargest; first += 8) {
    alignas(16) std::uint16_t values[8];
    for (int lane = 0; lane < 8; ++lane) {
      values[lane] = static_cast<std::uint16_t>(std::min(first + lane, kLargest));
    }
    alignas(16) std::uint16_t quotients[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(quotients),
                    sdl::divideBy255(_mm_load_si128(reinterpret_cast<const __m128i*>(values))));
    for (int lane = 0; lane < 8; ++lane) {
      ASSERT_EQ(quotients[lane], values[lane] / 255) << values[lane] << " / 255";
    }
  }
}
#endif

struct Colour {
  std::string name;
  unsigned r, g, b, a;
};

// The colours a quad is drawn with: the title's flakes are tinted and fading, its buttons white and
// opaque or fading in, and a colour of alpha 0 hides the picture whole.
const std::vector<Colour> kColours = {
    {"white, opaque", 255, 255, 255, 255}, {"a flake, tinted and fading", 230, 240, 255, 140},
    {"fading", 255, 255, 255, 77},         {"tinted, opaque", 200, 120, 40, 255},
    {"alpha 0", 180, 255, 90, 0},
};

// The blend drawQuadAsSdlSoftware makes of a colour.
sdl::QuadBlend blendOf(const Colour& c, bool additive, bool keepsAlpha) {
  return sdl::QuadBlend::of(c.r, c.g, c.b, c.a, additive, keepsAlpha);
}

std::string modeName(const Colour& c, bool additive, bool keepsAlpha) {
  return c.name + (additive ? ", added" : ", blended") + (keepsAlpha ? ", ARGB" : ", XRGB");
}

std::uint32_t texelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const std::uint8_t bytes[4] = {r, g, b, a};
  std::uint32_t texel;
  std::memcpy(&texel, bytes, 4);
  return texel;
}

// Every texel alpha and every pair of texel and surface values (red), with the other channels and
// the surface's alpha moving with them. A white quad on a surface with alpha takes the texel as it
// is, so there every triple of the sum's inputs is drawn, blended and added (2^24 pixels each); the
// other colours and the surface without alpha take every 17th surface value (0, 17, .., 255).
// Groups of four share one alpha for even texel values (four clear texels among them) and mix
// four alphas for odd ones.
TEST(SoftwareQuadBlend, FourAtATimeGivesSdlsPixelForEveryTexelAlphaAndValue) {
  for (const Colour& colour : kColours) {
    for (const bool additive : {false, true}) {
      for (const bool keepsAlpha : {true, false}) {
        SCOPED_TRACE(modeName(colour, additive, keepsAlpha));
        const sdl::QuadBlend blend = blendOf(colour, additive, keepsAlpha);
        const sdl::FourPixelBlend four(blend);
        const unsigned belowStep = colour.name == kColours[0].name && keepsAlpha ? 1 : 17;
        std::vector<std::uint32_t> texels;
        std::vector<std::uint32_t> under;
        for (unsigned alpha = 0; alpha < 256; ++alpha) {
          texels.clear();
          under.clear();
          for (unsigned value = 0; value < 256; ++value) {
            for (unsigned below = 0; below < 256; below += belowStep) {
              const unsigned mixed = value % 2 == 1 ? (alpha + texels.size() % 4 * 64) % 256 : alpha;
              texels.push_back(
                  texelOf(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(255 - value),
                          static_cast<std::uint8_t>(value ^ 0x5au), static_cast<std::uint8_t>(mixed)));
              under.push_back((below ^ 0xc3u) << 24 | below << 16 | ((below * 7u) & 0xffu) << 8 |
                              (255u - below));
            }
          }
          std::vector<std::uint32_t> out = under;
          for (std::size_t i = 0; i < out.size(); i += 4) {
            four.apply(texels.data() + i, out.data() + i, 4);
          }
          for (std::size_t i = 0; i < out.size(); ++i) {
            std::uint8_t texel[4];
            std::memcpy(texel, &texels[i], 4);
            const std::uint32_t expected = blend.apply(texel, under[i]);
            ASSERT_EQ(out[i], expected) << std::hex << "texel " << texels[i] << " over " << under[i];
          }
        }
      }
    }
  }
}

// A row's end of one to three pixels: those are blended as one by one, and the pixels after them
// are neither read into the result nor written.
TEST(SoftwareQuadBlend, ShortRowEndTouchesOnlyItsOwnPixels) {
  const std::uint32_t texels[4] = {texelOf(250, 10, 90, 200), texelOf(0, 255, 30, 255),
                                   texelOf(70, 70, 70, 0), texelOf(255, 255, 255, 255)};
  const std::uint32_t under[4] = {0x80112233u, 0xff445566u, 0x00778899u, 0x12abcdefu};
  constexpr std::uint32_t kUntouched = 0xdeadbeefu;
  for (const Colour& colour : kColours) {
    for (const bool additive : {false, true}) {
      for (const bool keepsAlpha : {true, false}) {
        const sdl::QuadBlend blend = blendOf(colour, additive, keepsAlpha);
        const sdl::FourPixelBlend four(blend);
        for (int count = 1; count <= 3; ++count) {
          SCOPED_TRACE(modeName(colour, additive, keepsAlpha) + ", " + std::to_string(count) + " pixels");
          std::uint32_t out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
          std::memcpy(out, under, static_cast<std::size_t>(count) * 4);
          four.apply(texels, out, count);
          for (int i = 0; i < 4; ++i) {
            std::uint8_t texel[4];
            std::memcpy(texel, &texels[i], 4);
            const std::uint32_t expected = i < count ? blend.apply(texel, under[i]) : kUntouched;
            EXPECT_EQ(out[i], expected) << "pixel " << i << (i < count ? " blended" : " past the end, kept");
          }
        }
      }
    }
  }
}

}  // namespace
