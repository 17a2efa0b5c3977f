#include "backends/web/RectangleJoin.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace web {
namespace {

using engine::PixelRect;

// Whether every pixel of `from` lies in one of `joined`.
bool coversAll(const std::vector<PixelRect>& joined, const std::vector<PixelRect>& from) {
  for (const PixelRect& r : from) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) {
        bool inside = false;
        for (const PixelRect& j : joined) {
          inside = inside || (x >= j.x && x < j.x + j.width && y >= j.y && y < j.y + j.height);
        }
        if (!inside) {
          return false;
        }
      }
    }
  }
  return true;
}

struct JoinCase {
  const char* name;
  std::vector<PixelRect> rectangles;
  long long slack;
  std::vector<PixelRect> joined;
};

TEST(RectangleJoin, RectanglesJoinWhereTheBoxRoundThemAddsNoMoreThanTheSlack) {
  const std::vector<JoinCase> cases = {
      {"nothing to join", {}, 100, {}},
      {"one stays as it is", {{5, 5, 10, 10}}, 100, {{5, 5, 10, 10}}},
      {"side by side: the box adds nothing", {{0, 0, 10, 10}, {10, 0, 10, 10}}, 0, {{0, 0, 20, 10}}},
      // The box is 30 x 10 = 300 pixels for 200 of the two: 100 more.
      {"a gap the slack just takes", {{0, 0, 10, 10}, {20, 0, 10, 10}}, 100, {{0, 0, 30, 10}}},
      {"a gap one pixel past the slack",
       {{0, 0, 10, 10}, {20, 0, 10, 10}},
       99,
       {{0, 0, 10, 10}, {20, 0, 10, 10}}},
      // Overlapping by half: the two cover 150 pixels, the box 200.
      {"an overlap counts once", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 75, {{0, 0, 15, 15}}},
      {"diagonal neighbours with a slack too small",
       {{0, 0, 10, 10}, {10, 10, 10, 10}},
       199,
       {{0, 0, 10, 10}, {10, 10, 10, 10}}},
      // The first two join; their box then reaches the third, which neither reached alone.
      {"a joined box takes one it passed over",
       {{0, 0, 10, 10}, {40, 0, 10, 10}, {10, 0, 30, 10}},
       0,
       {{0, 0, 50, 10}}},
      {"far apart stay apart",
       {{0, 0, 8, 8}, {500, 300, 8, 8}, {1000, 700, 8, 8}},
       4096,
       {{0, 0, 8, 8}, {500, 300, 8, 8}, {1000, 700, 8, 8}}},
      {"empty ones go", {{0, 0, 0, 10}, {3, 3, 4, 4}, {9, 9, 5, 0}}, 0, {{3, 3, 4, 4}}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PixelRect> joined = c.rectangles;
    joinCloseRectangles(joined, c.slack);
    EXPECT_EQ(joined, c.joined);
    EXPECT_TRUE(coversAll(joined, c.rectangles)) << "every pixel to redraw is still redrawn";
  }
}

// A frame of falling snow: flakes scattered over the canvas, each its old box and its new one
// a pixel apart. Joining leaves far fewer rectangles, covering every changed pixel, with few
// pixels more than the slack allows for each join.
TEST(RectangleJoin, ScatteredFlakesJoinIntoFewerRectanglesCoveringEveryChange) {
  std::vector<PixelRect> flakes;
  for (int i = 0; i < 60; ++i) {
    const int x = (i * 397) % 1240;
    const int y = (i * 211) % 730;
    flakes.push_back({x, y, 14, 14});
    flakes.push_back({x + 1, y + 15, 14, 14});
  }
  std::vector<PixelRect> joined = flakes;
  constexpr long long kSlack = 4096;
  joinCloseRectangles(joined, kSlack);
  EXPECT_LE(joined.size(), flakes.size() / 2) << "each flake's two boxes at least become one";
  EXPECT_TRUE(coversAll(joined, flakes));
  long long before = 0;
  long long after = 0;
  for (const PixelRect& r : flakes) {
    before += static_cast<long long>(r.width) * r.height;
  }
  for (const PixelRect& r : joined) {
    after += static_cast<long long>(r.width) * r.height;
  }
  const long long joins = static_cast<long long>(flakes.size() - joined.size());
  EXPECT_LE(after, before + joins * kSlack) << "no join adds more than the slack";
}

}  // namespace
}  // namespace web
