#include "keyboard/FocusGeometry.hpp"

#include <gtest/gtest.h>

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

}  // namespace
