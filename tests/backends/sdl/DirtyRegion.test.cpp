#include "backends/sdl/DirtyRegion.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sdl::DirtyRegion;

struct Box {
  float left, top, right, bottom;
};

// Which of the output's pixels the rectangles cover, each at most once.
std::vector<int> coverage(const std::vector<SDL_Rect>& rects, int width, int height) {
  std::vector<int> covered(static_cast<std::size_t>(width * height), 0);
  for (const SDL_Rect& r : rects) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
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
    const std::vector<SDL_Rect> rects = region.rectangles();
    EXPECT_EQ(rects.size(), c.rectangles);
    EXPECT_EQ(region.empty(), c.rectangles == 0);
    const std::vector<int> covered = coverage(rects, kWidth, kHeight);
    for (const SDL_Rect& r : rects) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= kWidth && r.y + r.h <= kHeight) << "inside the output";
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
