/*
 * Checks how the drawing surface is fitted into a window or safe area: as large as possible,
 * within a range of aspect ratios, and centred with bands on the sides left over. A table pins
 * exact pixels for known shapes, and a sweep over many sizes checks the rules behind them. The
 * last two tests cover empty and one-pixel areas and which edges count as inside the surface.
 */
#include "engine/SurfaceFit.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using engine::fitSurface;
using engine::PixelRect;

namespace {

std::string describe(const PixelRect& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " + std::to_string(r.x) + ", " +
         std::to_string(r.y);
}

// How far a square picture drawn on `surface` is from square: the screens lay out 1024 x 768 and
// squeeze themselves to 0.8 across.
double pictureStretch(const PixelRect& surface) {
  // 1280 x 768 gives 1.25 * 0.8 / 1 = 1.0, exactly square; 800 x 526 gives 0.625 / 0.685, about
  // 0.91, so pictures look slightly narrow.
  return (surface.width / 1024.0 * 0.8) / (surface.height / 768.0);
}

struct FitCase {
  const char* what;
  PixelRect area;
  PixelRect expected;
};

TEST(SurfaceFit, WindowsAndPagesOfEveryShape) {
  // Bands share the leftover pixels, and an odd one goes to the right or bottom: 1000 - 657 = 343
  // leaves 171 above and 172 below. The area's origin is added afterwards: the notched phone has
  // 750 - 713 = 37 spare, so x is 47 + 18 = 65.
  const FitCase cases[] = {
      {"the default window, already in range", {0, 0, 1280, 768}, {0, 0, 1280, 768}},
      {"16:9 full HD, in range", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
      {"a 1366 x 768 laptop, in range", {0, 0, 1366, 768}, {0, 0, 1366, 768}},
      {"4:3: bands above and below", {0, 0, 800, 600}, {0, 37, 800, 526}},
      {"a 4:3 tablet", {0, 0, 1024, 768}, {0, 47, 1024, 673}},
      {"a square window", {0, 0, 1000, 1000}, {0, 171, 1000, 657}},
      {"a tall window", {0, 0, 768, 1024}, {0, 259, 768, 505}},
      {"a portrait phone: the game as wide as the phone", {0, 0, 390, 844}, {0, 294, 390, 256}},
      {"a 19.5:9 phone lying down: bands left and right", {0, 0, 844, 390}, {65, 0, 713, 390}},
      {"an ultra-wide monitor", {0, 0, 3440, 1440}, {402, 0, 2635, 1440}},
      {"a huge square window", {0, 0, 10000, 10000}, {0, 1711, 10000, 6578}},
      {"inside a notched phone's safe area", {47, 0, 750, 390}, {65, 0, 713, 390}},
      {"a safe area that starts below a status bar", {0, 24, 390, 796}, {0, 294, 390, 256}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelRect got = fitSurface(c.area);
    EXPECT_EQ(got, c.expected) << "got " << describe(got) << ", expected " << describe(c.expected);
  }
}

TEST(SurfaceFit, EverySurfaceKeepsThePicturesShapeFillsOneSideAndIsCentred) {
  // The odd steps make widths and heights alternate between even and odd, which exercises the
  // rounding of the bands.
  for (int width = 40; width <= 4000; width += 37) {
    for (int height = 40; height <= 4000; height += 41) {
      // A non-zero origin that differs in x and y exposes a result that ignores or swaps the
      // offsets.
      const PixelRect area{5, 9, width, height};
      const PixelRect got = fitSurface(area);
      SCOPED_TRACE("area " + describe(area) + ", surface " + describe(got));
      const double aspect = static_cast<double>(got.width) / got.height;
      // The small tolerance covers floating-point error only; rounding to whole pixels must itself
      // stay inside the range.
      ASSERT_GE(aspect, engine::kMinSurfaceAspect - 1e-9) << "never taller than the range";
      ASSERT_LE(aspect, engine::kMaxSurfaceAspect + 1e-9) << "never wider than the range";
      ASSERT_NEAR(pictureStretch(got), 1.0, 0.1) << "square pictures stay within 10 % of square";
      // Both sides match when the area's shape is already in range.
      ASSERT_TRUE(got.width == width || got.height == height) << "as large as fits: one side is the area's";
      ASSERT_GE(got.x, area.x);
      ASSERT_GE(got.y, area.y);
      ASSERT_LE(got.x + got.width, area.x + width) << "wholly inside the area";
      ASSERT_LE(got.y + got.height, area.y + height);
      const int left = got.x - area.x;
      const int right = area.x + width - got.x - got.width;
      const int top = got.y - area.y;
      const int bottom = area.y + height - got.y - got.height;
      // An odd number of spare pixels cannot be halved, so the two bands may differ by one.
      ASSERT_LE(std::abs(left - right), 1) << "centred across";
      ASSERT_LE(std::abs(top - bottom), 1) << "centred up and down";
    }
  }
}

TEST(SurfaceFit, EmptyAndTinyAreas) {
  EXPECT_TRUE(fitSurface({0, 0, 0, 0}).isEmpty()) << "a minimised window has nothing to draw on";
  EXPECT_TRUE(fitSurface({0, 0, 100, 0}).isEmpty());
  EXPECT_TRUE(fitSurface({0, 0, -5, 300}).isEmpty()) << "a negative size is an empty area";
  // One pixel is the exception to the aspect range: a width of 1 would call for a height below 1,
  // which must not become 0.
  const PixelRect dot = fitSurface({3, 4, 1, 1});
  EXPECT_EQ(dot, (PixelRect{3, 4, 1, 1})) << "a one-pixel area still gives a pixel, not nothing";
}

TEST(SurfaceFit, ContainsCountsTheLeftAndTopEdgesOnly) {
  const PixelRect surface{65, 0, 713, 390};
  EXPECT_TRUE(surface.contains(65.0f, 0.0f));
  // The right edge is 65 + 713 = 778 and itself lies outside, so 777.5 is still in.
  EXPECT_TRUE(surface.contains(777.5f, 389.5f));
  EXPECT_FALSE(surface.contains(778.0f, 100.0f)) << "the first letterbox pixel on the right";
  EXPECT_FALSE(surface.contains(64.9f, 100.0f)) << "the last letterbox pixel on the left";
  EXPECT_FALSE(surface.contains(100.0f, 390.0f));
}

}  // namespace
