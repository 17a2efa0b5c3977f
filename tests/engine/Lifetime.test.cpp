/*
 * Checks when the engine frees nodes and what stops running once a node is gone. A node type that
 * counts its live instances makes destruction visible, while the backend advances frames by hand.
 * Nodes that nobody holds any more stay alive until the current frame ends, so the tests compare
 * the count before and after a step.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/IntervalActions.hpp"

using namespace engine;

namespace {

// Counts live instances, so tests can see when the engine frees a node.
struct Tracked : Node {
  // Shared by all instances and therefore carried over between tests, which is why the fixture
  // sets it back to zero.
  static inline int alive = 0;
  Tracked() { ++alive; }
  ~Tracked() override { --alive; }
};

class LifetimeTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Tracked::alive = 0;
  }
};

// A new node has no parent to hold it, yet it stays usable until the step ends, which leaves the
// caller time to add it.
TEST_F(LifetimeTest, NodeNeverAddedIsFreedAtTheEndOfTheFrame) {
  createNode<Tracked>();
  EXPECT_EQ(Tracked::alive, 1);
  backend->step();
  EXPECT_EQ(Tracked::alive, 0);
}

// The first step proves that being in the tree keeps both nodes alive past a frame end; after the
// removal the parent takes its child with it.
TEST_F(LifetimeTest, RemovedNodeAndItsChildrenLiveUntilTheFrameEnds) {
  auto* parent = createNode<Tracked>();
  scene->addChild(parent);
  parent->addChild(createNode<Tracked>());
  backend->step();
  EXPECT_EQ(Tracked::alive, 2);
  parent->removeFromParent();
  EXPECT_EQ(Tracked::alive, 2) << "still there for the rest of this frame";
  backend->step();
  EXPECT_EQ(Tracked::alive, 0);
}

// The popup removes itself from inside its own timer while its child has a timer, an endless
// action and a touch listener. All three must stop with the popup, although just the parent was
// removed.
TEST_F(LifetimeTest, RemovalFromOwnCallbackStopsEverythingOfTheNodeAndItsChildren) {
  auto* popup = createNode<Tracked>();
  scene->addChild(popup);
  auto* button = createNode<Tracked>();
  popup->addChild(button);
  int childTicks = 0;
  button->schedule([&](float) { ++childTicks; }, 0.0f, "frame");
  button->runAction(RepeatForever::create(ScaleTo::create(0.1f, 2.0f)));
  auto listener = std::make_unique<EventListenerTouchOneByOne>();
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), button);
  popup->scheduleOnce([popup](float) { popup->removeFromParent(); }, 0.2f, "Deleteclass");
  backend->advance(0.2);
  // Read after the removal frame, so it doesn't matter whether the child still ticked in that
  // frame; the test asks only that the count stays put for the next second.
  const int ticksAtRemoval = childTicks;
  backend->advance(1.0);
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(childTicks, ticksAtRemoval);
  EXPECT_EQ(director()->getActionManager()->totalRunningActions(), 0);
  EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0);
  backend->tap(1, 1);  // must not reach the freed node (AddressSanitizer would report it)
}

// During the half-second change both scenes are needed. Once it is over the old one is freed, and
// the extra step shows that the new scene is really held and doesn't go at the next frame end.
TEST_F(LifetimeTest, ReplacedSceneIsFreedWithEverythingInIt) {
  auto* next = createNode<Scene>();
  next->addChild(createNode<Tracked>());
  scene->addChild(createNode<Tracked>());
  director()->replaceScene(next, 0.5f);
  backend->advance(0.5);
  EXPECT_EQ(Tracked::alive, 1) << "only the new scene's node is left";
  backend->step();
  EXPECT_EQ(Tracked::alive, 1);
}

}  // namespace
