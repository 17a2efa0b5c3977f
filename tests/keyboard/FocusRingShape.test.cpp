/*
 * Builds the focus ring for sample boxes at several output sizes and compares the resulting
 * whole-pixel rectangles with a ring worked out here by hand. The first test follows each box from
 * design space through the axis scales to its rounded pixel box, then outward over the gap, the
 * dark band and the light band, to the eight pieces that are drawn. The second fixes the band and
 * gap widths for chosen scales. The tests share only constant tables, so they can run in either
 * order.
 */
#include "keyboard/FocusRingShape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using keyboard::FocusRingShape;

// Design 1024 x 768 stretched over each output, as the view fits it.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

struct Output {
  const char* name;
  int width, height;
};
// The two axes scale by different amounts on these sizes: 1280 x 768 gives 1.25 across and 1.0 up,
// 390 x 256 gives about 0.381 and 0.333. A band scaled along each axis by itself would come out
// uneven here.
constexpr Output kOutputs[] = {
    {"1280 x 768 window", 1280, 768},       {"844 x 390 window", 844, 390},
    {"844 x 390 phone's canvas", 713, 390}, {"phone held upright", 390, 256},
    {"2560 x 1536 display", 2560, 1536},
};

struct Element {
  const char* name;
  engine::Rect box;  // design space, y up
};
// Fractional origins and sizes make the box edges fall between pixels, so the rounding is put to
// work. The last two boxes reach or cross an edge of the output, where a full ring has no room.
const Element kElements[] = {
    {"a board button", {{30.0f, 690.0f}, {58.0f, 58.0f}}},
    {"a flat wide button", {{20.0f, 700.3f}, {160.4f, 33.7f}}},
    {"the play button", {{400.0f, 255.0f}, {224.0f, 77.0f}}},
    {"a level's picture", {{150.5f, 400.25f}, {238.0f, 160.0f}}},
    {"a card", {{288.2f, 539.1f}, {60.0f, 90.0f}}},
    {"a button in the top right corner", {{966.0f, 712.0f}, {58.0f, 56.0f}}},
    {"a box partly off the output", {{-20.0f, -10.0f}, {60.0f, 40.0f}}},
};

// Boxes that only share an edge do not overlap: with one from x 0, 3 wide, and the next at x 3,
// the test 3 < 3 fails. Neighbouring pieces of a band touch just so.
bool overlap(const engine::PixelRect& a, const engine::PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The origin moves out by the amount and the size grows by twice that, so all four sides move
// alike: {10, 10, 20, 20} grown by 3 is {7, 7, 26, 26}.
engine::PixelRect grown(const engine::PixelRect& r, int by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

TEST(FocusRingShape, BothBandsAreWholePixelsAndEvenOnEverySideOfEveryElementAtEverySize) {
  for (const Output& output : kOutputs) {
    const float scaleX = static_cast<float>(output.width) / kDesignWidth;
    const float scaleY = static_cast<float>(output.height) / kDesignHeight;
    for (const Element& element : kElements) {
      SCOPED_TRACE(std::string(output.name) + ", " + element.name);
      const FocusRingShape shape(element.box, scaleX, scaleY, {kDesignWidth, kDesignHeight});
      const int band = shape.bandPixels();
      EXPECT_GE(band, FocusRingShape::kLeastBandPixels) << "each band at least 2 pixels";
      EXPECT_GE(shape.gapPixels(), FocusRingShape::kLeastGapPixels);

      // The element's box on the output lies inside the rounded one, which it touches on each side.
      const engine::PixelRect& inner = shape.element();
      const float left = element.box.minX() * scaleX;
      const float right = element.box.maxX() * scaleX;
      // Pixel rows count downward while design y goes up, so the upper edge comes from maxY. A
      // board button that ends at y 748 starts at pixel row 20 when scaleY is 1.
      const float top = (kDesignHeight - element.box.maxY()) * scaleY;
      const float bottom = (kDesignHeight - element.box.minY()) * scaleY;
      // Together the four horizontal checks allow just one answer, left rounded down and right
      // rounded up. At scale 1.25 the board button runs from 37.5 to 110, so its pixel box must
      // run from 37 to 110.
      EXPECT_LE(static_cast<float>(inner.x), left);
      EXPECT_GT(static_cast<float>(inner.x) + 1.0f, left);
      EXPECT_GE(static_cast<float>(inner.x + inner.width), right);
      EXPECT_LT(static_cast<float>(inner.x + inner.width) - 1.0f, right);
      EXPECT_LE(static_cast<float>(inner.y), top);
      EXPECT_GE(static_cast<float>(inner.y + inner.height), bottom);

      // The dark band starts a gap off the element; near the output's edge it comes in so that
      // the whole ring shows.
      const engine::PixelRect dark = shape.inner();
      const engine::PixelRect light = grown(dark, band);
      const engine::PixelRect outer = grown(light, band);
      // At 1280 x 768 the gap and both bands are 3 pixels, 9 in all on each side. The top right
      // button ends at pixel 1280, so its ring would reach 1289 and takes the other branch.
      const engine::PixelRect wanted = grown(inner, shape.gapPixels() + 2 * band);
      if (wanted.x >= 0 && wanted.y >= 0 && wanted.x + wanted.width <= output.width &&
          wanted.y + wanted.height <= output.height) {
        EXPECT_EQ(dark, grown(inner, shape.gapPixels())) << "a gap's width off the element";
      } else {
        EXPECT_GE(outer.x, 0);
        EXPECT_GE(outer.y, 0);
        EXPECT_LE(outer.x + outer.width, output.width);
        EXPECT_LE(outer.y + outer.height, output.height);
      }
      // Each side of each band as wide as the band: the dark one from its inner edge out, then
      // the light one.
      const FocusRingShape::Pieces& pieces = shape.pieces();
      for (int b = 0; b < 2; ++b) {
        const engine::PixelRect& in = b == 0 ? dark : light;
        const std::uint32_t colour = b == 0 ? FocusRingShape::kDark : FocusRingShape::kLight;
        // The order is top, bottom, left, right. Top and bottom take the corners, while left and
        // right are only as tall as the inner box; otherwise each corner would be drawn twice.
        const engine::PixelRect expected[4] = {{in.x - band, in.y - band, in.width + 2 * band, band},
                                               {in.x - band, in.y + in.height, in.width + 2 * band, band},
                                               {in.x - band, in.y, band, in.height},
                                               {in.x + in.width, in.y, band, in.height}};
        for (int side = 0; side < 4; ++side) {
          // Pieces 0 to 3 are the dark band and 4 to 7 the light one, so the light band's left
          // side is piece 1 * 4 + 2 = 6.
          EXPECT_EQ(pieces[b * 4 + side].rect, expected[side]) << "band " << b << ", side " << side;
          EXPECT_EQ(pieces[b * 4 + side].colour, colour);
        }
      }
      // No pixel drawn twice, none inside the ring.
      for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(overlap(pieces[i].rect, dark)) << "piece " << i << " reaches inside the ring";
        for (size_t j = i + 1; j < pieces.size(); ++j) {
          EXPECT_FALSE(overlap(pieces[i].rect, pieces[j].rect)) << "pieces " << i << " and " << j;
        }
      }
    }
  }
}

// The smaller of the two scales goes with the width in these cases. From 1.0 to 2.0 the gap goes
// from 3 to 6 and the band from 3 to 5; at 0.333 the gap is down to 1 while the band holds at 2.
TEST(FocusRingShape, TheBandsGrowWithTheOutputAndKeepTheirLeastWidthOnSmallOnes) {
  const engine::Rect card{{100.0f, 100.0f}, {60.0f, 90.0f}};
  const struct {
    const char* name;
    float scaleX, scaleY;
    int band, gap;
  } cases[] = {
      {"1280 x 768: the narrower axis is 1 pixel a unit", 1.25f, 1.0f, 3, 3},
      {"844 x 390 squeezes the height to half", 0.824f, 0.508f, 2, 2},
      {"a phone held upright keeps the least widths", 0.381f, 0.333f, 2, 1},
      {"2560 x 1536", 2.5f, 2.0f, 5, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FocusRingShape shape(card, c.scaleX, c.scaleY, {kDesignWidth, kDesignHeight});
    EXPECT_EQ(shape.bandPixels(), c.band);
    EXPECT_EQ(shape.gapPixels(), c.gap);
  }
}

}  // namespace
