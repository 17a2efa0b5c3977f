#include "engine/DirtyRegion.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ChangedRectangles.hpp"

namespace {

using engine::DirtyRegion;
using engine::PixelRect;

struct Box {
  float left, top, right, bottom;
};

// Which of the output's pixels the rectangles cover, each at most once.
std::vector<int> coverage(const std::vector<PixelRect>& rects, int width, int height) {
  std::vector<int> covered(static_cast<std::size_t>(width * height), 0);
  for (const PixelRect& r : rects) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) {
        ++covered[static_cast<std::size_t>(y * width + x)];
      }
    }
  }
  return covered;
}

// The rectangles cover every pixel of every changed box, no pixel twice and nothing outside the
// output; runs of tiles join across rows, so a column of changes is one rectangle.
TEST(DirtyRegion, CoversEveryChangedBoxOnceInFewRectangles) {
  constexpr int kWidth = 200;  // not a whole number of tiles
  constexpr int kHeight = 100;
  const struct {
    const char* what;
    std::vector<Box> boxes;
    std::size_t rectangles;
  } cases[] = {
      {"nothing", {}, 0},
      {"a flake inside one tile", {{40, 40, 50, 50}}, 1},
      {"a flake across four tiles", {{60, 60, 70, 70}}, 1},
      {"a column of boxes", {{5, 5, 10, 95}}, 1},
      {"an L of two boxes", {{5, 5, 90, 20}, {5, 20, 20, 95}}, 2},
      {"a box over the output's edges", {{-30, -30, 250, 10}}, 1},
      {"a box wholly outside", {{300, 300, 310, 310}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyRegion region;
    region.reset(kWidth, kHeight);
    for (const Box& box : c.boxes) {
      region.add(box.left, box.top, box.right, box.bottom);
    }
    const std::vector<PixelRect> rects = region.rectangles();
    EXPECT_EQ(rects.size(), c.rectangles);
    EXPECT_EQ(region.empty(), c.rectangles == 0);
    const std::vector<int> covered = coverage(rects, kWidth, kHeight);
    for (const PixelRect& r : rects) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= kWidth && r.y + r.height <= kHeight)
          << "inside the output";
    }
    for (int count : covered) {
      ASSERT_LE(count, 1) << "no pixel is drawn twice";
    }
    for (const Box& box : c.boxes) {
      for (int y = std::max(0, static_cast<int>(box.top));
           y < std::min(kHeight, static_cast<int>(box.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(box.left));
             x < std::min(kWidth, static_cast<int>(box.right)); ++x) {
          ASSERT_EQ(covered[static_cast<std::size_t>(y * kWidth + x)], 1)
              << "pixel (" << x << ", " << y << ") of a changed box is redrawn";
        }
      }
    }
  }
}

// A small change redraws its own pixels and the one around them, not its tiles: a flake costs
// its size, wherever it falls on the grid. Changes that meet across a tile's edge make one
// rectangle; changes in neighbouring tiles that do not meet stay apart.
TEST(DirtyRegion, RectanglesHoldTheChangedPixelsNotWholeTiles) {
  constexpr int kTile = DirtyRegion::kTile;
  const struct {
    const char* what;
    std::vector<Box> boxes;
    std::vector<PixelRect> rectangles;
  } cases[] = {
      {"a flake inside one tile", {{40, 40, 50, 50}}, {{39, 39, 12, 12}}},
      {"a flake across four tiles", {{60, 60, 70, 70}}, {{59, 59, 12, 12}}},
      {"a flake on a fractional box", {{40.5f, 40.25f, 49.5f, 49.75f}}, {{39, 39, 12, 12}}},
      {"two flakes in tiles side by side, apart",
       {{4, 4, 8, 8}, {40, 20, 44, 24}},
       {{3, 3, 6, 6}, {39, 19, 6, 6}}},
      {"two flakes in one tile: the box around both", {{4, 4, 8, 8}, {20, 20, 24, 24}}, {{3, 3, 22, 22}}},
      {"a tall change down three rows of tiles",
       {{10, 10, 20, 3 * kTile - 10}},
       {{9, 9, 12, 3 * kTile - 18}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyRegion region;
    region.reset(4 * kTile, 4 * kTile);
    for (const Box& box : c.boxes) {
      region.add(box.left, box.top, box.right, box.bottom);
    }
    EXPECT_EQ(region.rectangles(), c.rectangles);
  }
}

TEST(DirtyRegion, CoverageIsTheShareOfDirtyTiles) {
  DirtyRegion region;
  region.reset(4 * DirtyRegion::kTile, 2 * DirtyRegion::kTile);
  EXPECT_EQ(region.coverage(), 0.0f);
  region.add(1, 1, 2, 2);  // with its pixel of margin, still the first tile
  EXPECT_FLOAT_EQ(region.coverage(), 1.0f / 8.0f);
  region.add(0, 0, 4 * DirtyRegion::kTile, 2 * DirtyRegion::kTile);
  EXPECT_FLOAT_EQ(region.coverage(), 1.0f);
}

}  // namespace

namespace {

// A box overlaps the rectangles exactly where it overlaps the change and its pixel around:
// touching an edge is not overlapping, and the rest of a changed tile is not changed, so a quad
// beside a flake is not drawn again for it.
TEST(DirtyRegion, RectanglesMeetOnlyBoxesOverTheChange) {
  constexpr int kTile = DirtyRegion::kTile;
  DirtyRegion region;
  region.reset(6 * kTile + 10, 4 * kTile);
  // In the second tile of the second row; with its pixel around, kTile + 3 to kTile + 9.
  region.add(kTile + 4, kTile + 4, kTile + 8, kTile + 8);
  const struct {
    const char* what;
    Box box;
    bool crosses;
  } cases[] = {
      {"inside the change", {kTile + 5, kTile + 5, kTile + 6, kTile + 6}, true},
      {"in the same tile, beside the change", {kTile + 12, kTile + 12, kTile + 14, kTile + 14}, false},
      {"ending on its left edge", {0, kTile, kTile + 3, 2 * kTile}, false},
      {"half a pixel into it", {0, kTile, kTile + 3.5f, 2 * kTile}, true},
      {"starting on its right edge", {kTile + 9, kTile, 3 * kTile, 2 * kTile}, false},
      {"ending on its top edge", {kTile, 0, 2 * kTile, kTile + 3}, false},
      {"around the whole output", {-100, -100, 1000, 1000}, true},
      {"an empty box inside it", {kTile + 5, kTile + 5, kTile + 5, kTile + 7}, false},
      {"off the output", {-50, -50, -10, -10}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testing_support::crosses(region.rectangles(), c.box.left, c.box.top, c.box.right, c.box.bottom),
              c.crosses);
  }
  region.reset(6 * kTile + 10, 4 * kTile);
  EXPECT_FALSE(testing_support::crosses(region.rectangles(), -100, -100, 1000, 1000))
      << "an empty region crosses nothing";
}

}  // namespace
