/*
 * Checks the backing size canvasBackingFor gives a page surface against a table of expected sizes,
 * then holds each result to the side and pixel limits and, where it was scaled down, to the
 * surface's shape.
 */
#include "backends/web/CanvasBacking.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace web {
namespace {

struct BackingCase {
  const char* name;
  int cssWidth;
  int cssHeight;
  // Device pixels per CSS pixel; 0, NaN and 0.5 are all expected to count as 1.
  double ratio;
  int width;  // expected backing size
  int height;
  bool scaled;
};

// Ordinary pages keep one device pixel per pixel; only a surface past the limits is made smaller.
TEST(CanvasBacking, ASurfacePastWhatBrowsersDrawIsScaledDownInShape) {
  // Unscaled sizes round to the nearest pixel: 3413 * 1.2 = 4095.6 gives 4096. Scaled ones round
  // down: the strip's 16000 x 400 shrinks to 8192 x 204.8, giving 204.
  const BackingCase cases[] = {
      {"a phone at ratio 3", 713, 390, 3.0, 2139, 1170, false},
      {"a desktop at ratio 1", 1920, 1080, 1.0, 1920, 1080, false},
      {"no ratio known", 1280, 768, 0.0, 1280, 768, false},
      {"a ratio that is not a number", 1280, 768, NAN, 1280, 768, false},
      {"a ratio below one", 1280, 768, 0.5, 1280, 768, false},
      {"a large screen at ratio 1.2 stays whole", 3413, 2048, 1.2, 4096, 2458, false},
      {"8K at ratio 3", 7680, 4320, 3.0, 5461, 3072, true},
      {"a very tall ratio on a narrow strip", 8000, 200, 2.0, 8192, 204, true},
      {"an empty surface", 0, 0, 2.0, 2, 2, false},
  };
  for (const BackingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CanvasBacking backing = canvasBackingFor(c.cssWidth, c.cssHeight, c.ratio);
    EXPECT_EQ(backing.width, c.width);
    EXPECT_EQ(backing.height, c.height);
    EXPECT_EQ(backing.scaled, c.scaled);
    EXPECT_LE(backing.width, kMaxCanvasSide) << "no side past what a browser draws";
    EXPECT_LE(backing.height, kMaxCanvasSide) << "no side past what a browser draws";
    EXPECT_LE(static_cast<long long>(backing.width) * backing.height, kMaxCanvasPixels)
        << "no more pixels than a browser draws";
    // Whole pixels bend the shape slightly: 8192 / 204 is about 40.16 against the strip's 40,
    // inside the 1% allowed. The empty surface is expected unscaled, which keeps its zero height
    // out of the division.
    if (c.scaled) {
      const double shape = static_cast<double>(c.cssWidth) / c.cssHeight;
      EXPECT_NEAR(static_cast<double>(backing.width) / backing.height, shape, shape * 0.01)
          << "the shape of the surface is kept, so the browser stretches it evenly";
    }
  }
}

}  // namespace
}  // namespace web
