/*
 * Runs engine actions on nodes and checks the scale, position, skew and running-action count that
 * they leave behind. A test gets a node from the fixture, hands it an action through runAction,
 * moves time on through the fixture's backend and then reads the node. The backend's step counts
 * frames and its advance counts seconds; the expected values rest on 60 frames a second, so 0.1 s
 * is 6 frames. Actions are held by unique_ptr and moved into the sequence, wrapper or node that
 * takes them, so tags and reversed copies have to be made before that move.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/IntervalActions.hpp"

using namespace engine;

namespace {

class ActionsTest : public EngineFixture {
 protected:
  // `step` is the length of one half, so the default pulse lasts 0.2 s, or 12 frames: 6 down to
  // 0.9 and 6 back up to 1.0.
  std::unique_ptr<Sequence> pressPulse(float step = 0.1f) {
    return Sequence::create(ScaleTo::create(step, 0.9f), ScaleTo::create(step, 1.0f));
  }
};

TEST_F(ActionsTest, PressPulseEndsAtOneAfterPointTwoSecondsAndCountsOneUntilThen) {
  Node* button = addNode();
  button->runAction(pressPulse());
  EXPECT_EQ(button->getNumberOfRunningActions(), 1);
  backend->step(6);
  EXPECT_NEAR(button->getScale(), 0.9f, 1e-4) << "halfway through, at the bottom of the pulse";
  EXPECT_EQ(button->getNumberOfRunningActions(), 1) << "a sequence counts as one action";
  backend->step(5);
  EXPECT_EQ(button->getNumberOfRunningActions(), 1) << "one frame before the end it still runs";
  backend->step(1);
  EXPECT_EQ(button->getScale(), 1.0f) << "ends exactly on its target";
  EXPECT_EQ(button->getNumberOfRunningActions(), 0) << "a finished action no longer counts";
}

TEST_F(ActionsTest, EachActionEndsExactlyOnItsTarget) {
  Node* node = addNode();
  node->setPosition(10.0f, 20.0f);
  node->runAction(ScaleTo::create(0.3f, 0.6f, 0.7f));
  // The three actions change different properties and last 0.3, 0.4 and 0.2 s, so 0.5 s outlasts
  // them all. A By action adds to the starting value: x goes from 10 to 10 - 1024 = -1014, while y
  // stays at 20.
  node->runAction(MoveBy::create(0.4f, {-1024.0f, 0.0f}));
  node->runAction(SkewBy::create(0.2f, 3.0f, 2.0f));
  EXPECT_EQ(node->getNumberOfRunningActions(), 3);
  backend->advance(0.5);
  EXPECT_EQ(node->getScaleX(), 0.6f);
  EXPECT_EQ(node->getScaleY(), 0.7f);
  EXPECT_EQ(node->getPosition(), (Vec2{-1014.0f, 20.0f}));
  EXPECT_FLOAT_EQ(node->getSkewX(), 3.0f);
  EXPECT_FLOAT_EQ(node->getSkewY(), 2.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// Two moves started on one node a short while apart, the second the other way: each adds its own
// change, so the node ends where the two distances take it, whatever the gap (a page turned forward
// and straight back must come home, not stop part-way).
TEST_F(ActionsTest, OverlappingMovesAddUp) {
  struct Case {
    const char* name;
    // Has to stay below 24, the frames in a 0.4 s move; otherwise the first move would be over and
    // the check for two running actions would fail.
    int framesBetween;
    Vec2 first;
    Vec2 second;
  };
  const Case cases[] = {
      {"back at once", 1, {-1024.0f, 0.0f}, {1024.0f, 0.0f}},
      {"back a third of the way in", 8, {-1024.0f, 0.0f}, {1024.0f, 0.0f}},
      {"back one frame before the end", 23, {-1024.0f, 0.0f}, {1024.0f, 0.0f}},
      {"two steps forward", 6, {-1024.0f, 0.0f}, {-1024.0f, 0.0f}},
      {"across each other", 12, {30.0f, -40.0f}, {-5.0f, 90.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new node for each case, so no position or action carries over from the case before.
    Node* node = addNode();
    node->setPosition(-2048.0f, 10.0f);
    node->runAction(MoveBy::create(0.4f, c.first));
    backend->step(c.framesBetween);
    node->runAction(MoveBy::create(0.4f, c.second));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2) << "both moves run at once";
    backend->advance(0.5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // For "across each other" this gives x = -2048 + 30 - 5 = -2023 and y = 10 - 40 + 90 = 60.
    const Vec2 expected{-2048.0f + c.first.x + c.second.x, 10.0f + c.first.y + c.second.y};
    EXPECT_NEAR(node->getPosition().x, expected.x, 0.01f) << "the two moves' distances added";
    EXPECT_NEAR(node->getPosition().y, expected.y, 0.01f) << "the two moves' distances added";
  }
}

// A move keeps a position set by hand while it runs, and carries on from there.
TEST_F(ActionsTest, AMoveCarriesOnFromAPositionSetWhileItRuns) {
  Node* node = addNode();
  node->setPosition(0.0f, 0.0f);
  node->runAction(MoveBy::create(0.4f, {100.0f, 0.0f}));
  backend->step(12);
  const float halfway = node->getPosition().x;
  EXPECT_NEAR(halfway, 50.0f, 0.01f);
  // Only y is changed by hand, at frame 12 of 24; x is written back as it was, so the remaining 50
  // units still end at 100.
  node->setPosition(halfway, 300.0f);
  backend->advance(0.5);
  EXPECT_NEAR(node->getPosition().x, 100.0f, 0.01f);
  EXPECT_EQ(node->getPosition().y, 300.0f) << "the move changes no more than its own distance";
}

TEST_F(ActionsTest, SkewAndItsReverseComeBackToTheStart) {
  Node* node = addNode();
  auto skew = SkewBy::create(0.2f, 0.0f, 2.0f);
  // Taken while `skew` still owns its action: the next statement moves it away and leaves the
  // pointer null.
  auto back = skew->reverse();
  node->runAction(Sequence::create(std::move(skew), std::move(back)));
  backend->advance(0.2);
  EXPECT_NEAR(node->getSkewY(), 2.0f, 1e-4);
  backend->advance(0.2);
  EXPECT_NEAR(node->getSkewY(), 0.0f, 1e-5);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, DelayHoldsTheSequenceBack) {
  Node* node = addNode();
  node->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, 1.1f)));
  // Stops right on the border between delay and scaling, where the scale has not begun to change.
  backend->advance(1.0);
  EXPECT_EQ(node->getScale(), 1.0f);
  backend->advance(0.2);
  EXPECT_EQ(node->getScale(), 1.1f);
}

TEST_F(ActionsTest, BackOutEasingOvershootsThenEndsOnTheSequenceTarget) {
  Node* node = addNode();
  auto tap = Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f));
  tap->setTag(555);
  auto eased = EaseBackOut::create(std::move(tap));
  eased->setTag(555);
  node->runAction(std::move(eased));
  float highest = 1.0f;
  // 23 of the pulse's 24 frames, so the single step after the loop is the one that finishes it.
  // The peak is tracked frame by frame because easing shifts the moment it occurs.
  for (int frame = 0; frame < 23; ++frame) {
    backend->step();
    highest = std::max(highest, node->getScale());
  }
  EXPECT_GT(highest, 1.05f) << "the eased pulse rises";
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  backend->step();
  EXPECT_EQ(node->getScale(), 1.0f) << "after 0.4 s the node rests exactly at 1.0";
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsItsRhythm) {
  Node* node = addNode();
  node->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
  backend->advance(1.2);
  EXPECT_NEAR(node->getScale(), 1.1f, 1e-4);
  backend->advance(0.2);
  EXPECT_EQ(node->getScale(), 1.0f);
  // A round lasts 1 + 0.2 + 0.2 = 1.4 s and the first has just ended, so ten more rounds plus 1.2
  // s land on the top of the next pulse. Any time lost or gained per round would add up and show
  // here.
  backend->advance(1.2 + 1.4 * 10);  // eleven rounds later, still on the beat
  EXPECT_NEAR(node->getScale(), 1.1f, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1) << "repeat-forever never finishes";
}

TEST_F(ActionsTest, StopByTagAndStopAll) {
  Node* node = addNode();
  auto tagged = ScaleTo::create(1.0f, 2.0f);
  tagged->setTag(555);
  node->runAction(std::move(tagged));
  node->runAction(MoveBy::create(1.0f, {10, 0}));
  EXPECT_NE(node->getActionByTag(555), nullptr);
  // Stopped before a single frame has run, so the scale is still the initial 1.0; the untagged
  // move has to survive this.
  node->stopActionByTag(555);
  EXPECT_EQ(node->getActionByTag(555), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  backend->advance(0.5);
  EXPECT_EQ(node->getScale(), 1.0f) << "a stopped action leaves the node where it was";
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  // The move was halfway through its 1 s when stopped, so if it were still running the next second
  // would shift the node.
  const Vec2 at = node->getPosition();
  backend->advance(1.0);
  EXPECT_EQ(node->getPosition(), at);
}

TEST_F(ActionsTest, ScaleToZeroOnAPopupShrinksBothAxes) {
  Node* popup = addNode();
  popup->runAction(ScaleTo::create(0.2f, 0.0f, 0.0f));
  backend->advance(0.2);
  EXPECT_EQ(popup->getScaleX(), 0.0f);
  EXPECT_EQ(popup->getScaleY(), 0.0f);
}

}  // namespace
