#include "keyboard/FocusGeometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using keyboard::Direction;
using keyboard::FocusBox;

FocusBox box(float x, float y, float w = 50.0f, float h = 80.0f, int layer = 0) {
  return {{{x, y}, {w, h}}, layer};
}

TEST(FocusGeometry, ArrowsStepToTheNearestElementThatWay) {
  // A row of three and one below the middle, y up: 0 left, 1 middle, 2 right, 3 below the middle,
  // 4 far right and a little higher.
  const std::vector<FocusBox> boxes = {box(0, 100), box(60, 100), box(120, 100), box(60, 0), box(400, 130)};
  const struct {
    const char* name;
    int from;
    Direction direction;
    int expected;
  } cases[] = {
      {"right from the left", 0, Direction::Right, 1},
      {"left from the middle", 1, Direction::Left, 0},
      {"down from the middle", 1, Direction::Down, 3},
      {"up from below", 3, Direction::Up, 1},
      {"right from the right end", 2, Direction::Right, 4},
      {"nothing to the left of the left end", 0, Direction::Left, -1},
      {"nothing above the row", 1, Direction::Up, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyboard::nearestInDirection(boxes, c.from, c.direction), c.expected);
  }
}

TEST(FocusGeometry, AStackIsOneStepAndItsTopCardIsWhereTheStepLands) {
  // Two stacks side by side; the cards of a stack sit a few units apart, as the layers draw them.
  const std::vector<FocusBox> boxes = {box(0, 0, 50, 80, 0), box(4, 4, 50, 80, 1), box(60, 0, 50, 80, 0),
                                       box(64, 4, 50, 80, 1), box(68, 8, 50, 80, 2)};
  EXPECT_EQ(keyboard::nearestInDirection(boxes, 0, Direction::Right), 4) << "onto the next stack's top card";
  EXPECT_EQ(keyboard::nearestInDirection(boxes, 1, Direction::Right), 4);
  EXPECT_EQ(keyboard::nearestInDirection(boxes, 4, Direction::Left), 1) << "back onto the first stack's top";
  EXPECT_EQ(keyboard::nearestInDirection(boxes, 0, Direction::Up), -1) << "the card above is not a step up";
  EXPECT_EQ(keyboard::nearestInDirection(boxes, 7, Direction::Up), -1) << "no element, no step";
}

TEST(FocusGeometry, TheTouchPointLiesInTheElementAloneOrThereIsNone) {
  const engine::Rect card{{0, 0}, {50, 80}};
  // The right neighbour covers the right fifth, the card above the top half.
  const std::vector<engine::Rect> others = {{{40, 0}, {50, 80}}, {{0, 40}, {50, 80}}};
  const std::optional<engine::Vec2> point = keyboard::pointOnlyIn(card, others);
  ASSERT_TRUE(point.has_value());
  EXPECT_TRUE(card.containsPoint(*point));
  for (const engine::Rect& other : others) {
    EXPECT_FALSE(other.containsPoint(*point)) << "the point is in another element";
  }
  EXPECT_FALSE(keyboard::pointOnlyIn(card, {{{-10, -10}, {70, 100}}}).has_value()) << "a card covered whole";
  const std::optional<engine::Vec2> alone = keyboard::pointOnlyIn(card, {});
  ASSERT_TRUE(alone.has_value());
  EXPECT_FLOAT_EQ(alone->x, 25.0f) << "with nothing near, the centre";
  EXPECT_FLOAT_EQ(alone->y, 40.0f);
}

TEST(FocusGeometry, ThePiecesOfABoxStandForEveryPartOfIt) {
  const engine::Rect card{{0, 0}, {60, 90}};
  struct Case {
    const char* name;
    std::vector<engine::Rect> others;
    size_t pieces;
  };
  const Case cases[] = {
      {"nothing near: one piece, the box itself", {}, 1},
      {"a neighbour over the right edge cuts it in two", {{{54, 0}, {60, 90}}}, 2},
      {"a card one layer up leaves a strip at the bottom and one at the right", {{{-1, 10}, {60, 90}}}, 4},
      {"an edge that meets the box's own cuts nothing", {{{60, 0}, {60, 90}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<engine::Vec2> points = keyboard::piecesOf(card, c.others);
    EXPECT_EQ(points.size(), c.pieces);
    for (const engine::Vec2 point : points) {
      EXPECT_TRUE(card.containsPoint(point)) << "a piece's point lies in the box";
      for (const engine::Rect& other : c.others) {
        const bool onEdge = point.x == other.minX() || point.x == other.maxX() || point.y == other.minY() ||
                            point.y == other.maxY();
        EXPECT_FALSE(onEdge) << "a piece's point is never on an edge, where it would stand for two pieces";
      }
    }
  }
  // The thin strip left beside a card one layer up is found, and the thickest piece comes first.
  const std::vector<engine::Vec2> strips = keyboard::piecesOf(card, {{{-1, 10}, {60, 90}}});
  ASSERT_FALSE(strips.empty());
  EXPECT_FLOAT_EQ(strips[0].x, 29.5f) << "the covered part, 59 x 80, is the thickest";
  EXPECT_FLOAT_EQ(strips[0].y, 50.0f);
  const bool rightStrip =
      std::any_of(strips.begin(), strips.end(), [](engine::Vec2 p) { return p.x > 59.0f && p.y > 10.0f; });
  EXPECT_TRUE(rightStrip) << "the one-unit strip on the right has its point";
}

TEST(FocusGeometry, ReadingOrderTakesRowsFromTheTopEachFromTheLeft) {
  // The level select in design space (y up): two mode buttons at the top left, home at the top
  // right a little higher than the first of them, two rows of levels with the page arrows between.
  const std::vector<engine::Rect> boxes = {
      {{220, 390}, {272, 200}},  // 0 level, upper row, left
      {{540, 390}, {272, 200}},  // 1 level, upper row, right
      {{220, 158}, {272, 200}},  // 2 level, lower row, left
      {{893, 264}, {64, 64}},    // 3 next page
      {{66, 264}, {64, 64}},     // 4 previous page
      {{32, 701}, {160, 43}},    // 5 arcade
      {{32, 652}, {160, 43}},    // 6 timer
      {{919, 696}, {58, 58}},    // 7 home
  };
  const std::vector<int> expected = {5, 7, 6, 0, 1, 4, 3, 2};
  EXPECT_EQ(keyboard::readingOrder(boxes), expected);
  EXPECT_TRUE(keyboard::readingOrder({}).empty());
}

}  // namespace
