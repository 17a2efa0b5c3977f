// Our resize-and-blend of a picture in one pass stands in for SDL's software renderer resizing it
// into a picture of its own and blending that, so it must give SDL's very pixels: every case is
// drawn both ways on the same background and compared whole.
#include "backends/sdl/SoftwareStretch.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/SurfaceRows.hpp"

// Its own namespace: the test files of a folder may be compiled as one.
namespace resize_checks {
namespace {

constexpr int kSize = 160;

// Soft edges, fully clear and fully opaque pixels side by side, and every channel varying, so
// that a weight off by one, a wrong edge pixel or a blend rounded otherwise shows.
std::vector<std::uint8_t> picture(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      const double d =
          std::hypot(x - (width - 1) / 2.0, y - (height - 1) / 2.0) / (std::max(width, height) / 2.0);
      p[0] = static_cast<std::uint8_t>(random());
      p[1] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      p[2] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      const int kind = static_cast<int>(random() % 8);
      // Clear bands down the sides and a clear row, as a logo's margins.
      const bool margin = x < width / 5 || x >= width - width / 6 || y == height / 2;
      p[3] = margin || kind == 0 ? 0
             : kind == 1         ? 255
                                 : static_cast<std::uint8_t>(d >= 1.0 ? 0 : 255 * (1.0 - d * d));
    }
  }
  return pixels;
}

struct Case {
  std::string name;
  int pictureWidth, pictureHeight;
  SDL_Rect from;      // w = 0: the whole picture
  SDL_Rect to;        // relative to the viewport
  SDL_Rect viewport;  // w = 0: none
  SDL_Rect clip;      // w = 0: none; relative to the viewport
};

std::vector<Case> namedCases() {
  return {
      {"the logo's pulse: shrunk to about half", 304, 120, {}, {10, 30, 171, 68}, {}, {}},
      {"shrunk a little", 100, 60, {}, {20, 20, 93, 55}, {}, {}},
      {"enlarged", 40, 30, {}, {5, 5, 130, 97}, {}, {}},
      {"wider but shorter", 50, 80, {}, {0, 0, 150, 41}, {}, {}},
      {"the same size (every weight zero)", 64, 48, {}, {30, 40, 64, 48}, {}, {}},
      {"two pixels each way, enlarged", 2, 2, {}, {10, 10, 57, 33}, {}, {}},
      {"to a single pixel", 30, 20, {}, {70, 70, 1, 1}, {}, {}},
      {"a part of an atlas", 120, 90, {17, 9, 61, 44}, {12, 50, 97, 31}, {}, {}},
      {"reaching past the surface's corner", 90, 90, {}, {-31, 120, 77, 81}, {}, {}},
      {"in a tile of the output", 100, 100, {}, {20, 20, 120, 110}, {}, {64, 32, 32, 32}},
      {"in a letterboxed viewport, clipped to a tile",
       80,
       70,
       {},
       {-5, 10, 95, 77},
       {12, 20, 130, 110},
       {32, 0, 64, 32}},
      {"in a viewport, unclipped", 80, 70, {}, {40, 40, 111, 91}, {12, 20, 130, 110}, {}},
  };
}

std::vector<Case> randomCases() {
  std::mt19937 random(20261224);
  const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
  std::vector<Case> cases;
  for (int i = 0; i < 300; ++i) {
    Case c;
    c.name = "random resize " + std::to_string(i);
    c.pictureWidth = between(2, 260);
    c.pictureHeight = between(2, 260);
    c.from = {};
    if (random() % 4 == 0) {
      c.from.w = between(2, c.pictureWidth);
      c.from.h = between(2, c.pictureHeight);
      c.from.x = between(0, c.pictureWidth - c.from.w);
      c.from.y = between(0, c.pictureHeight - c.from.h);
    }
    c.to = {between(-60, kSize), between(-60, kSize), between(1, 200), between(1, 200)};
    c.viewport = random() % 5 == 0
                     ? SDL_Rect{between(0, 40), between(0, 40), between(40, 120), between(40, 120)}
                     : SDL_Rect{};
    c.clip = random() % 3 == 0
                 ? SDL_Rect{between(-10, 120), between(-10, 120), between(1, 64), between(1, 64)}
                 : SDL_Rect{};
    cases.push_back(c);
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class SoftwareStretchTest : public ::testing::TestWithParam<Case> {};

// Two surfaces of one format with the same background: SDL draws on one, our code on the other.
struct SurfacePair {
  explicit SurfacePair(Uint32 format)
      : theirs(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format)),
        ours(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format)) {
    if (theirs != nullptr && ours != nullptr) {
      testing_support::fillEveryByteVarying(theirs);
      testing_support::fillEveryByteVarying(ours);
    }
  }
  ~SurfacePair() {
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
  }
  SurfacePair(const SurfacePair&) = delete;
  SurfacePair& operator=(const SurfacePair&) = delete;
  // Where the first differing pixel is, or nothing when the two are the same.
  std::string firstDifference() const {
    const std::vector<std::uint32_t> expected = testing_support::surfaceRows<std::uint32_t>(*theirs);
    const std::vector<std::uint32_t> actual = testing_support::surfaceRows<std::uint32_t>(*ours);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] != actual[i]) {
        return "first difference at (" + std::to_string(i % kSize) + ", " + std::to_string(i / kSize) + ")";
      }
    }
    return "";
  }

  SDL_Surface* theirs;
  SDL_Surface* ours;
};

// SDL's software renderer on `surface` with the case's viewport and clip, and the case's picture
// uploaded as the desktop renderer uploads it.
struct SdlDrawing {
  SdlDrawing(SDL_Surface* surface, const Case& c, const std::vector<std::uint8_t>& pixels)
      : renderer(SDL_CreateSoftwareRenderer(surface)),
        texture(renderer != nullptr
                    ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        c.pictureWidth, c.pictureHeight)
                    : nullptr),
        c(c) {
    if (texture != nullptr) {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), c.pictureWidth * 4);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
  }
  ~SdlDrawing() {
    if (renderer != nullptr) {
      SDL_DestroyRenderer(renderer);
    }
  }
  SdlDrawing(const SdlDrawing&) = delete;
  SdlDrawing& operator=(const SdlDrawing&) = delete;
  // Draws from here on inside the case's viewport and clip.
  void placed() {
    if (c.viewport.w > 0) {
      SDL_RenderSetViewport(renderer, &c.viewport);
    }
    if (c.clip.w > 0) {
      SDL_RenderSetClipRect(renderer, &c.clip);
    }
  }

  SDL_Renderer* renderer;
  SDL_Texture* texture;
  const Case& c;
};

// The target the desktop renderer hands our code for the case: the viewport's origin, and the
// clip moved by it and kept inside it (empty when the clip falls outside).
sdl::SoftwareTarget targetFor(SDL_Surface* surface, const Case& c) {
  const SDL_Rect viewport = c.viewport.w > 0 ? c.viewport : SDL_Rect{0, 0, surface->w, surface->h};
  SDL_Rect clip = viewport;
  if (c.clip.w > 0) {
    const SDL_Rect moved{c.clip.x + viewport.x, c.clip.y + viewport.y, c.clip.w, c.clip.h};
    if (!SDL_IntersectRect(&viewport, &moved, &clip)) {
      clip = SDL_Rect{viewport.x, viewport.y, 0, 0};
    }
  }
  return sdl::SoftwareTarget{surface, viewport.x, viewport.y, clip};
}

// The part resized into a scratch picture by SDL (no blending, linear scaling), then that copied
// with blending, as the desktop renderer drew a picture whose size keeps changing; against our
// resize as it is drawn, with and without skipping the rows' clear ends, on both surfaces the
// desktop meets.
TEST_P(SoftwareStretchTest, GivesSdlsPixels) {
  const Case& c = GetParam();
  const std::vector<std::uint8_t> pixels = picture(c.pictureWidth, c.pictureHeight, 7u + c.to.w);
  const SDL_Rect from = c.from.w > 0 ? c.from : SDL_Rect{0, 0, c.pictureWidth, c.pictureHeight};
  const sdl::PicturePixels ourPicture{pixels.data(), c.pictureWidth, c.pictureHeight};
  const std::vector<sdl::SeenColumns> seen = sdl::seenColumnsOf(ourPicture);
  for (const auto& [format, skipsClear] :
       {std::pair{SDL_PIXELFORMAT_RGB888, false}, std::pair{SDL_PIXELFORMAT_ARGB8888, false},
        std::pair{SDL_PIXELFORMAT_RGB888, true}}) {
    SurfacePair surfaces(format);
    ASSERT_NE(surfaces.theirs, nullptr);
    ASSERT_NE(surfaces.ours, nullptr);
    {
      SdlDrawing sdl(surfaces.theirs, c, pixels);
      ASSERT_NE(sdl.texture, nullptr) << SDL_GetError();
      SDL_SetTextureBlendMode(sdl.texture, SDL_BLENDMODE_NONE);
      // A scratch larger than the resized picture, as one kept for a picture whose size keeps
      // changing.
      SDL_Texture* scratch = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                               c.to.w + 7, c.to.h + 3);
      ASSERT_NE(scratch, nullptr) << SDL_GetError();
      SDL_SetRenderTarget(sdl.renderer, scratch);
      const SDL_Rect resized{0, 0, c.to.w, c.to.h};
      SDL_RenderCopy(sdl.renderer, sdl.texture, &from, &resized);
      SDL_SetRenderTarget(sdl.renderer, nullptr);
      sdl.placed();
      SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(sdl.renderer, scratch, &resized, &c.to);
      SDL_RenderFlush(sdl.renderer);
    }
    ASSERT_TRUE(sdl::drawStretchedAsSdlSoftware(targetFor(surfaces.ours, c), ourPicture, from, c.to,
                                                skipsClear ? &seen : nullptr));
    EXPECT_EQ(surfaces.firstDifference(), "")
        << SDL_GetPixelFormatName(format) << (skipsClear ? ", clear ends skipped" : "");
  }
}

// A see-through picture copied at its own size with blending, as SDL copies a resized picture it
// holds: the case's picture at the case's place.
TEST_P(SoftwareStretchTest, BlendsAPictureAsSdlCopiesIt) {
  const Case& c = GetParam();
  const std::vector<std::uint8_t> pixels = picture(c.pictureWidth, c.pictureHeight, 11u + c.to.h);
  const SDL_Rect to{c.to.x, c.to.y, c.pictureWidth, c.pictureHeight};
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    SurfacePair surfaces(format);
    ASSERT_NE(surfaces.theirs, nullptr);
    ASSERT_NE(surfaces.ours, nullptr);
    {
      SdlDrawing sdl(surfaces.theirs, c, pixels);
      ASSERT_NE(sdl.texture, nullptr) << SDL_GetError();
      SDL_SetTextureBlendMode(sdl.texture, SDL_BLENDMODE_BLEND);
      sdl.placed();
      SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &to);
      SDL_RenderFlush(sdl.renderer);
    }
    ASSERT_TRUE(sdl::blendPictureAsSdlSoftware(
        targetFor(surfaces.ours, c), sdl::PicturePixels{pixels.data(), c.pictureWidth, c.pictureHeight}, to));
    EXPECT_EQ(surfaces.firstDifference(), "") << SDL_GetPixelFormatName(format);
  }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char ch : info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Named, SoftwareStretchTest, ::testing::ValuesIn(namedCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Random, SoftwareStretchTest, ::testing::ValuesIn(randomCases()), caseName);

TEST(SoftwareStretch, LeavesToSdlWhatItDoesNotDoAsSdlDoes) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* bgr = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_BGR888);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(bgr, nullptr);
  const std::vector<std::uint8_t> pixels = picture(8, 8, 1);
  const sdl::PicturePixels eight{pixels.data(), 8, 8};
  const sdl::SoftwareTarget target{surface, 0, 0, SDL_Rect{0, 0, 32, 32}};
  const SDL_Rect to{0, 0, 20, 20};
  struct Refused {
    const char* what;
    sdl::SoftwareTarget target;
    sdl::PicturePixels picture;
    SDL_Rect from;
  };
  const Refused refused[] = {
      {"a surface in another byte order",
       sdl::SoftwareTarget{bgr, 0, 0, SDL_Rect{0, 0, 32, 32}},
       eight,
       {0, 0, 8, 8}},
      {"a part one pixel wide", target, eight, {0, 0, 1, 8}},
      {"a part one pixel high", target, eight, {0, 0, 8, 1}},
      {"a part past the picture", target, eight, {4, 0, 8, 8}},
      {"no pixels", target, sdl::PicturePixels{nullptr, 8, 8}, {0, 0, 8, 8}},
  };
  const std::vector<std::uint32_t> before = testing_support::surfaceRows<std::uint32_t>(*surface);
  for (const Refused& r : refused) {
    EXPECT_FALSE(sdl::drawStretchedAsSdlSoftware(r.target, r.picture, r.from, to)) << r.what;
  }
  EXPECT_EQ(testing_support::surfaceRows<std::uint32_t>(*surface), before);
  SDL_FreeSurface(surface);
  SDL_FreeSurface(bgr);
}

}  // namespace
}  // namespace resize_checks
