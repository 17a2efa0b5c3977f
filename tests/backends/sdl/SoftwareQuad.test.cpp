// Our own drawing of turned and skewed quads stands in for SDL's software geometry: every case is
// drawn by it, by the plain reference of its rules (which it must match exactly) and by SDL (which
// it must match but for a few pixels along the quad's edges), on the same background.
#include "backends/sdl/SoftwareQuad.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/backends/sdl/TurnedQuadReference.hpp"
#include "tests/support/SurfaceRows.hpp"

namespace {

// Side in pixels of both surfaces a case is drawn on. expectSame divides a flat index by it to
// name x and y, and the edge cases below place quads from it, so the surfaces must stay square and
// of this size.
constexpr int kSize = 160;

// A picture with soft edges, a tinted quarter and a hard stripe, so that a texel off by one or a
// blend rounded otherwise shows.
std::vector<std::uint8_t> picture(int width, int height) {
  // Rows are packed, width * 4 bytes each, which is the pitch later handed to SDL_UpdateTexture.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      // Distance from the centre, with 1.0 at half the longer side. In a 64 x 64 picture the
      // corner (0, 0) is hypot(31.5, 31.5) / 32 = 1.39 away and ends up clear, while (0, 32) is at
      // 0.98 and keeps an alpha of 7. A 1 x 1 picture divides by 0.5, so no picture with pixels
      // divides by zero.
      const double d =
          std::hypot(x - (width - 1) / 2.0, y - (height - 1) / 2.0) / (std::max(width, height) / 2.0);
      // Red stays within 166..255, and green is either 40 or 200..255, so neither wraps around in
      // its byte.
      p[0] = static_cast<std::uint8_t>(255 - (x * 37) % 90);
      p[1] = x < width / 2 && y < height / 2 ? 40 : static_cast<std::uint8_t>(200 + (y * 11) % 56);
      p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
      // The d >= 1.0 test has to come before the formula: past that distance 1 - d * d is
      // negative, and converting a negative double to an unsigned byte is undefined. The stripe
      // wins over the fade, so in a picture 64 wide column 21 is opaque from top to bottom.
      p[3] = x == width / 3 ? 255 : static_cast<std::uint8_t>(d >= 1.0 ? 0 : 255 * (1.0 - d * d));
    }
  }
  return pixels;
}

// One quad with the state it is drawn under. The lists below fill it by position, so moving or
// inserting a field changes the meaning of their braces.
struct Case {
  std::string name;
  float degrees;  // turned about the centre
  float width, height;
  float skew;  // of the top edge, in pixels
  bool mirrored;
  SDL_Color colour;
  bool additive;
  int pictureWidth, pictureHeight;
  SDL_FPoint centre;
  SDL_Rect viewport;  // w = 0: none
  SDL_Rect clip;      // w = 0: none; relative to the viewport
};

// Corners as top left, top right, bottom left, bottom right.
std::array<SDL_Vertex, 4> corners(const Case& c) {
  const float radians = c.degrees * 3.14159265f / 180.0f;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  const float hw = c.width / 2;
  const float hh = c.height / 2;
  // The skew is added before the turn, so it leans along the quad's own top edge and turns with
  // it. As y grows downwards, positive degrees turn clockwise on the surface: at 90 degrees the
  // top left corner of a 40 x 30 quad, (-20, -15), goes to (15, -20).
  const float local[4][2] = {{-hw + c.skew, -hh}, {hw + c.skew, -hh}, {-hw, hh}, {hw, hh}};
  // Mirroring swaps only the texture's left and right; the corners keep their places and their
  // order, which the indices in drawBothWays rely on.
  const float u0 = c.mirrored ? 1.0f : 0.0f;
  const float u1 = c.mirrored ? 0.0f : 1.0f;
  const float tex[4][2] = {{u0, 0}, {u1, 0}, {u0, 1}, {u1, 1}};
  std::array<SDL_Vertex, 4> out{};
  for (int i = 0; i < 4; ++i) {
    out[i].position = {c.centre.x + local[i][0] * cs - local[i][1] * sn,
                       c.centre.y + local[i][0] * sn + local[i][1] * cs};
    out[i].color = c.colour;
    out[i].tex_coord = {tex[i][0], tex[i][1]};
  }
  return out;
}

// As a vertex colour this multiplies by one in every channel, so the picture is drawn untinted and
// at its own alpha.
const SDL_Color kWhite{255, 255, 255, 255};

// Every case here must be one ours accepts, in both surface formats, since the test over this list
// fails on a refusal. The first one also serves as the accepted quad that the refusal test alters,
// so keep a plain turned quad at the front.
std::vector<Case> namedCases() {
  // Fractions keep the corners off whole pixels: the upright 40 x 30 quad starts at (60.3, 64.6),
  // so rounding at its edges counts.
  const SDL_FPoint middle{80.3f, 79.6f};
  return {
      {"a flake turned 30 degrees, enlarged", 30, 40, 40, 0, false, kWhite, false, 64, 64, middle, {}, {}},
      {"a flake turned 45 degrees, half transparent and tinted",
       45,
       30,
       30,
       0,
       false,
       {230, 240, 255, 140},
       false,
       64,
       64,
       middle,
       {},
       {}},
      {"turned back 100 degrees, shrunk",
       -100,
       9,
       9,
       0,
       false,
       {255, 255, 255, 230},
       false,
       64,
       64,
       middle,
       {},
       {}},
      {"a tiny flake", 63, 5, 5, 0, false, {255, 255, 255, 230}, false, 64, 64, middle, {}, {}},
      {"a button skewed by a few pixels", 0, 120, 45, 4.3f, false, kWhite, false, 216, 81, middle, {}, {}},
      {"a button skewed and faded",
       0,
       140,
       52,
       -3.7f,
       false,
       {255, 255, 255, 77},
       false,
       640,
       240,
       middle,
       {},
       {}},
      {"mirrored and turned", 170, 36, 36, 0, true, {255, 255, 255, 200}, false, 64, 64, middle, {}, {}},
      {"added light, tinted", 20, 50, 30, 0, false, {255, 200, 120, 180}, true, 64, 64, middle, {}, {}},
      {"reaching past the surface's corner",
       37,
       80,
       60,
       0,
       false,
       kWhite,
       false,
       64,
       64,
       {3.2f, 150.8f},
       {},
       {}},
      {"in a tile of the output", 30, 60, 60, 0, false, kWhite, false, 64, 64, middle, {}, {64, 64, 32, 32}},
      {"in a letterboxed viewport, clipped to a tile",
       25,
       70,
       50,
       2,
       false,
       {255, 255, 255, 210},
       false,
       64,
       64,
       {50.7f, 40.2f},
       {12, 20, 130, 110},
       {32, 0, 64, 32}},
      // SDL takes these corners for two triangles, not a rectangle.
      {"upright", 0, 40, 30, 0, false, kWhite, false, 64, 64, middle, {}, {}},
      {"a half turn", 180, 40, 30, 0, false, kWhite, false, 64, 64, middle, {}, {}},
      {"in a viewport, unclipped",
       -15,
       70,
       50,
       0,
       false,
       kWhite,
       false,
       64,
       64,
       {50.7f, 40.2f},
       {12, 20, 130, 110},
       {}},
  };
}

// Some hundreds of quads of every size, turn, colour and place, from a fixed seed.
std::vector<Case> randomCases() {
  // Each call starts from the same seed, so both surface formats see the same quads. The values
  // are taken in the order written, so adding or removing one draw changes every quad after it.
  std::mt19937 random(20261224);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Case> cases;
  for (int i = 0; i < 400; ++i) {
    Case c;
    c.name = "random quad " + std::to_string(i);
    c.degrees = unit(random) * 360.0f - 180.0f;
    // Sides run from 2 to about 152 pixels and centres from -20 to 180 on a surface of 160, so
    // quads may cover it, hang over its edges or miss it altogether.
    c.width = 2.0f + unit(random) * 150.0f;
    c.height = 2.0f + unit(random) * 150.0f;
    c.skew = unit(random) < 0.3f ? unit(random) * 20.0f - 10.0f : 0.0f;
    c.mirrored = unit(random) < 0.2f;
    // The factor 255.99 makes 255 reachable, yet even a draw of exactly 1.0 still fits the byte.
    const auto byte = [&] { return static_cast<Uint8>(unit(random) * 255.99f); };
    c.colour = unit(random) < 0.4f ? kWhite : SDL_Color{byte(), byte(), byte(), byte()};
    c.additive = unit(random) < 0.2f;
    // The added 1 keeps a picture from having a side of zero.
    c.pictureWidth = 1 + static_cast<int>(unit(random) * 300.0f);
    c.pictureHeight = 1 + static_cast<int>(unit(random) * 300.0f);
    c.centre = {unit(random) * 200.0f - 20.0f, unit(random) * 200.0f - 20.0f};
    if (unit(random) < 0.3f) {
      c.viewport =
          SDL_Rect{static_cast<int>(unit(random) * 30), static_cast<int>(unit(random) * 30), 100, 120};
    }
    if (unit(random) < 0.5f) {
      c.clip = SDL_Rect{static_cast<int>(unit(random) * 120) - 10, static_cast<int>(unit(random) * 120) - 10,
                        1 + static_cast<int>(unit(random) * 64), 1 + static_cast<int>(unit(random) * 64)};
    }
    cases.push_back(c);
  }
  return cases;
}

// Narrow, slightly turned quads whose rows are one to ten pixels long, so that rows of every
// length modulo four are drawn, tinted and fading, added and opaque, in the open, at the surface's
// right edge and at a clip rectangle's.
std::vector<Case> rowLengthCases() {
  struct Look {
    const char* name;
    SDL_Color colour;
    bool additive;
  };
  const Look looks[] = {{"a fading tinted flake", {230, 240, 255, 140}, false},
                        {"added, fading", {255, 200, 120, 77}, true},
                        {"tinted, opaque", {200, 120, 40, 255}, false}};
  struct Place {
    const char* name;
    SDL_FPoint centre;
    SDL_Rect clip;
  };
  // The last two centres lie close to an edge: 157.6 is 2.4 pixels from the surface's end, and
  // 100.6 is 1.4 pixels from x = 102, where the clip of 40 + 62 ends. Wider quads are therefore
  // cut off on the right while the narrowest fit.
  const Place places[] = {{"in the open", {80.3f, 79.6f}, {}},
                          {"at the surface's right edge", {kSize - 2.4f, 79.6f}, {}},
                          {"at a clip's right edge", {100.6f, 79.6f}, {40, 0, 62, kSize}}};
  // Crossing three looks, three places and ten widths gives 90 cases.
  std::vector<Case> cases;
  for (const Look& look : looks) {
    for (const Place& place : places) {
      for (int width = 1; width <= 10; ++width) {
        // The turn of 2.5 degrees shifts a 24 pixel high quad sideways by about one pixel from top
        // to bottom, and the extra half pixel of width lets rows of one quad cover different
        // numbers of pixel centres.
        cases.push_back(
            Case{std::string(look.name) + ", " + place.name + ", " + std::to_string(width) + " wide",
                 2.5f,
                 static_cast<float>(width) + 0.5f,
                 24,
                 0,
                 false,
                 look.colour,
                 look.additive,
                 16,
                 40,
                 place.centre,
                 {},
                 place.clip});
      }
    }
  }
  return cases;
}

// Where SDL clips a software renderer's drawing to: the clip rectangle moved by the viewport
// and kept inside it, or the viewport alone.
SDL_Rect clipOnSurface(const Case& c) {
  // The viewports set by the cases fit inside the surface, the named one ending at (142, 130), so
  // the result needs no further cut to the surface.
  const SDL_Rect viewport = c.viewport.w > 0 ? c.viewport : SDL_Rect{0, 0, kSize, kSize};
  if (c.clip.w <= 0) {
    return viewport;
  }
  // A clip is given relative to the viewport: {32, 0, 64, 32} in a viewport at (12, 20) becomes
  // {44, 20, 64, 32} on the surface.
  SDL_Rect moved{c.clip.x + viewport.x, c.clip.y + viewport.y, c.clip.w, c.clip.h};
  SDL_Rect clip{0, 0, 0, 0};
  // Without an overlap the result is an empty rectangle, which is passed on as the clip like any
  // other.
  SDL_IntersectRect(&viewport, &moved, &clip);
  return clip;
}

// The three drawings of one case, as whole pixels.
struct Drawings {
  bool ours = false;  // whether ours drew it (false: it is left to SDL, and ours touched nothing)
  std::vector<std::uint32_t> bySdl;
  std::vector<std::uint32_t> byOurs;
  std::vector<std::uint32_t> byReference;
};

class SoftwareQuad : public ::testing::Test {
 protected:
  // Draws the case by SDL, by ours and, when ours drew it, by the reference, in `format`.
  static Drawings drawThreeWays(const Case& c, Uint32 format) {
    const std::vector<std::uint8_t> pixels = picture(c.pictureWidth, c.pictureHeight);
    const std::array<SDL_Vertex, 4> quad = corners(c);
    Drawings drawings;

    SDL_Surface* sdlSurface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format);
    testing_support::fillEveryByteVarying(sdlSurface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdlSurface);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             c.pictureWidth, c.pictureHeight);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), c.pictureWidth * 4);
    SDL_SetTextureBlendMode(texture, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderSetViewport(renderer, c.viewport.w > 0 ? &c.viewport : nullptr);
    SDL_RenderSetClipRect(renderer, c.clip.w > 0 ? &c.clip : nullptr);
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer, texture, quad.data(), 4, indices, 6);
    SDL_RenderFlush(renderer);
    drawings.bySdl = copy(sdlSurface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(sdlSurface);

    const sdl::PicturePixels source{pixels.data(), c.pictureWidth, c.pictureHeight};
    const auto drawOnBackground = [&](const auto& drawQuad) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format);
      testing_support::fillEveryByteVarying(surface);
      drawQuad(sdl::SoftwareTarget{surface, c.viewport.w > 0 ? c.viewport.x : 0,
                                   c.viewport.w > 0 ? c.viewport.y : 0, clipOnSurface(c)});
      std::vector<std::uint32_t> drawn = copy(surface);
      SDL_FreeSurface(surface);
      return drawn;
    };
    drawings.byOurs = drawOnBackground([&](const sdl::SoftwareTarget& target) {
      drawings.ours = sdl::drawQuadAsSdlSoftware(target, quad.data(), source, c.additive);
    });
    drawings.byReference = drawOnBackground([&](const sdl::SoftwareTarget& target) {
      if (drawings.ours) {
        testing_support::drawTurnedQuadReference(target, quad.data(), source, c.additive);
      }
    });
    return drawings;
  }

  // The values are whole 32-bit pixels, so the alpha or unused byte counts in a comparison as much
  // as the colours do.
  static std::vector<std::uint32_t> copy(const SDL_Surface* surface) {
    return testing_support::surfaceRows<std::uint32_t>(*surface);
  }

  // Expects ours to be the reference's pixels exactly and SDL's but for at most `unlikeSdl`
  // pixels, naming the first pixel that differs.
  static void expectDrawnAlike(const Drawings& drawings, int unlikeSdl) {
    const auto differences = [](const std::vector<std::uint32_t>& expected,
                                const std::vector<std::uint32_t>& ours, const char* whose) {
      int differ = 0;
      std::size_t first = 0;
      for (std::size_t i = 0; i < expected.size() && i < ours.size(); ++i) {
        if (expected[i] != ours[i] && differ++ == 0) {
          first = i;
        }
      }
      std::ostringstream report;
      if (differ != 0) {
        report << differ << " pixels unlike " << whose << "; the first at (" << first % kSize << ", "
               << first / kSize << "): " << std::hex << expected[first] << " against ours " << ours[first];
      }
      return std::pair<int, std::string>(differ, report.str());
    };
    ASSERT_EQ(drawings.byOurs.size(), drawings.byReference.size());
    ASSERT_EQ(drawings.byOurs.size(), drawings.bySdl.size());
    const auto [unlikeReference, referenceReport] =
        differences(drawings.byReference, drawings.byOurs, "the reference's");
    EXPECT_EQ(unlikeReference, 0) << referenceReport;
    if (drawings.ours) {
      const auto [unlike, sdlReport] = differences(drawings.bySdl, drawings.byOurs, "SDL's");
      EXPECT_LE(unlike, unlikeSdl) << sdlReport;
    }
  }

  // The pixels along the quad's outline: where an SDL that places edges otherwise may differ.
  static int outlinePixels(const Case& c) {
    return static_cast<int>(std::ceil(2.0f * (c.width + c.height) + 2.0f * std::fabs(c.skew))) + 4;
  }

  static std::string formatName(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 ? ", XRGB surface" : ", ARGB surface";
  }
};

TEST_F(SoftwareQuad, DrawsFlakesButtonsAndClipsByItsRules) {
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (const Case& c : namedCases()) {
      SCOPED_TRACE(c.name + formatName(format));
      const Drawings drawings = drawThreeWays(c, format);
      EXPECT_TRUE(drawings.ours) << "a turned quad like this should be drawn by ours";
      expectDrawnAlike(drawings, outlinePixels(c));
    }
  }
}

TEST_F(SoftwareQuad, DrawsHundredsOfRandomQuadsByItsRules) {
  int drawn = 0;
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (const Case& c : randomCases()) {
      SCOPED_TRACE(c.name + formatName(format));
      const Drawings drawings = drawThreeWays(c, format);
      drawn += drawings.ours ? 1 : 0;
      expectDrawnAlike(drawings, outlinePixels(c));
      if (HasFailure()) {
        return;
      }
    }
  }
  EXPECT_GT(drawn, 700) << "nearly every random quad should be drawn by ours, not left to SDL";
}

TEST_F(SoftwareQuad, DrawsRowsOfEveryLengthByItsRules) {
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (const Case& c : rowLengthCases()) {
      SCOPED_TRACE(c.name + formatName(format));
      const Drawings drawings = drawThreeWays(c, format);
      EXPECT_TRUE(drawings.ours) << "a turned quad like this should be drawn by ours";
      expectDrawnAlike(drawings, outlinePixels(c));
    }
  }
}

TEST_F(SoftwareQuad, LeavesToSdlWhatSdlDrawsAnotherWay) {
  // The test above shows this quad is accepted, so each variant made from its corners is refused
  // for the one thing changed in it.
  const Case flake = namedCases()[0];
  const std::array<SDL_Vertex, 4> turned = corners(flake);
  // A quarter turn puts the corners of the second triangle in the order SDL's test for a
  // rectangle finds, and SDL copies it.
  std::array<SDL_Vertex, 4> quarter =
      corners(Case{flake.name, 90, 40, 30, 0, false, kWhite, false, 64, 64, flake.centre, {}, {}});
  std::array<SDL_Vertex, 4> shaded = turned;
  shaded[2].color = SDL_Color{255, 0, 0, 255};
  std::array<SDL_Vertex, 4> outside = turned;
  outside[3].tex_coord.x = 1.5f;
  const std::vector<std::uint8_t> pixels = picture(64, 64);
  const sdl::PicturePixels source{pixels.data(), 64, 64};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ABGR8888);
  testing_support::fillEveryByteVarying(surface);
  const std::vector<std::uint32_t> before = copy(surface);
  // The clip is the whole surface, so none of the refusals can come from clipping.
  const sdl::SoftwareTarget target{surface, 0, 0, SDL_Rect{0, 0, kSize, kSize}};
  EXPECT_FALSE(sdl::drawQuadAsSdlSoftware(target, quarter.data(), source, false))
      << "a quad turned a quarter, which SDL copies as a rectangle";
  EXPECT_FALSE(sdl::drawQuadAsSdlSoftware(target, shaded.data(), source, false)) << "corners of two colours";
  EXPECT_FALSE(sdl::drawQuadAsSdlSoftware(target, outside.data(), source, false))
      << "texture coordinates past 1";
  EXPECT_FALSE(sdl::drawQuadAsSdlSoftware(sdl::SoftwareTarget{abgr, 0, 0, SDL_Rect{0, 0, kSize, kSize}},
                                          turned.data(), source, false))
      << "a surface of another byte order";
  // One comparison after the refusals covers the three quads tried on this surface, because none
  // of them may leave a mark.
  EXPECT_EQ(before, copy(surface)) << "a refused quad must leave the surface as it was";
  SDL_FreeSurface(abgr);
  SDL_FreeSurface(surface);
}

}  // namespace
