/*
 * Checks that worldBoxOf gives a box with positive width and height when a parent's negative scale
 * or a y-flipping map swaps the corners.
 */
#include "toolkit/WorldBox.hpp"

#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.hpp"

namespace {

class WorldBoxTest : public EngineFixture {};

TEST_F(WorldBoxTest, IsUprightUnderAMirroredParentAndTakesCornersThroughAMap) {
  engine::Node* parent = addNode();
  parent->setAnchorPoint({0.0f, 0.0f});
  parent->setPosition(100.0f, 50.0f);
  parent->setScale(-2.0f, 2.0f);
  engine::Node* child = addNode(parent);
  child->setAnchorPoint({0.0f, 0.0f});
  child->setContentSize({10.0f, 20.0f});
  child->setPosition(5.0f, 5.0f);

  // In x the child spans 5 to 15, which the parent maps to 100 - 2 * 5 = 90 and 100 - 2 * 15 = 70,
  // so the left edge is 70. In y, 5 to 25 becomes 60 to 100.
  const engine::Rect world = toolkit::worldBoxOf(*child);
  EXPECT_FLOAT_EQ(world.origin.x, 70.0f);
  EXPECT_FLOAT_EQ(world.origin.y, 60.0f);
  EXPECT_FLOAT_EQ(world.size.width, 20.0f);
  EXPECT_FLOAT_EQ(world.size.height, 40.0f);

  // A y-down window 768 high: the box's top edge comes from the highest corner.
  const engine::Rect window = toolkit::worldBoxOf(*child, [](engine::Vec2 p) {
    return engine::Vec2{p.x, 768.0f - p.y};
  });
  // The flip turns y 100 into 768 - 100 = 668, the new origin.
  EXPECT_FLOAT_EQ(window.origin.x, 70.0f);
  EXPECT_FLOAT_EQ(window.origin.y, 668.0f);
  EXPECT_FLOAT_EQ(window.size.width, 20.0f);
  EXPECT_FLOAT_EQ(window.size.height, 40.0f);
}

}  // namespace
