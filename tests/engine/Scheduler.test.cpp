/*
 * Runs node callbacks on a hand-driven frame clock and checks when they fire, stop, wait and
 * resume. A test puts nodes into the fixture's scene, schedules counters on them, then moves time
 * on with step() by frames of 1/60 s or with advance() by seconds. Callbacks are known to their
 * node by a string key, which is also how they are cancelled and queried. Time counts for a node
 * while it is in the running scene and not paused, so the expected counts follow from adding up
 * such stretches.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/IntervalActions.hpp"

using namespace engine;

namespace {

class SchedulerTest : public EngineFixture {};

TEST_F(SchedulerTest, RepeatingCallbackFiresOncePerIntervalWithTheElapsedTime) {
  Node* node = addNode();
  std::vector<float> calls;
  node->schedule([&](float dt) { calls.push_back(dt); }, 1.0f, "tick");
  // 59 frames come to about 0.983 s, one frame short of the interval, so a callback that fires
  // early shows up here.
  backend->step(59);
  EXPECT_TRUE(calls.empty());
  backend->step(1);
  ASSERT_EQ(calls.size(), 1u) << "sixty frames of 1/60 s make exactly one second";
  EXPECT_NEAR(calls[0], 1.0f, 1e-4);
  // Nine seconds are 540 more frames; a remainder dropped or counted twice at an interval would
  // give a total other than 1 + 9.
  backend->advance(9.0);
  EXPECT_EQ(calls.size(), 10u);
}

TEST_F(SchedulerTest, OneShotFiresOnceAndCanBeCancelled) {
  Node* node = addNode();
  int fired = 0, cancelled = 0;
  node->scheduleOnce([&](float) { ++fired; }, 1.0f, "EnableTouch");
  // Both one-shots are due at the same moment, so the cancelled key alone decides which of them
  // runs.
  node->scheduleOnce([&](float) { ++cancelled; }, 1.0f, "OpenGameComplete");
  node->unschedule("OpenGameComplete");
  EXPECT_TRUE(node->isScheduled("EnableTouch"));
  backend->advance(5.0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(node->isScheduled("EnableTouch"));
}

TEST_F(SchedulerTest, TheTimeUntilAOneShotIsDueCountsOnlyTheTimeItsNodeRuns) {
  Node* node = addNode();
  EXPECT_LT(director()->getScheduler()->secondsUntilDue(node, "EnableShuffle"), 0.0) << "nothing scheduled";
  node->scheduleOnce([](float) {}, 30.0f, "EnableShuffle");
  backend->advance(10.0);
  EXPECT_NEAR(director()->getScheduler()->secondsUntilDue(node, "EnableShuffle"), 20.0, 1e-3);
  node->pause();
  backend->advance(5.0);
  node->resume();
  EXPECT_NEAR(director()->getScheduler()->secondsUntilDue(node, "EnableShuffle"), 20.0, 1e-3)
      << "a paused node's one-shot waits with it";
  // About 20 s are left, and the extra half second keeps rounding from leaving the one-shot
  // pending.
  backend->advance(20.5);
  EXPECT_LT(director()->getScheduler()->secondsUntilDue(node, "EnableShuffle"), 0.0) << "it has run";
}

TEST_F(SchedulerTest, UnscheduleAllCancelsTicksOneShotsAndTheFrameUpdate) {
  struct Counter : Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* node = createNode<Counter>();
  scene->addChild(node);
  int calls = 0;
  node->schedule([&](float) { ++calls; }, 1.0f, "tick");
  node->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
  node->scheduleUpdate();
  // One frame is enough for the frame update but far short of the 0.5 s one-shot, so `calls` is
  // still 0 when everything is cancelled.
  backend->step(1);
  EXPECT_EQ(node->updates, 1);
  node->unscheduleAllCallbacks();
  backend->advance(3.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(node->updates, 1);
}

TEST_F(SchedulerTest, PauseFreezesCallbacksActionsAndListenersButNotChildren) {
  Node* board = addNode();
  Node* popup = addNode(board);
  int boardTicks = 0, popupTicks = 0, touches = 0;
  board->schedule([&](float) { ++boardTicks; }, 1.0f, "tick");
  popup->schedule([&](float) { ++popupTicks; }, 1.0f, "tick");
  board->runAction(ScaleTo::create(1.0f, 2.0f));
  auto listener = std::make_unique<EventListenerTouchOneByOne>();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++touches;
    return true;
  };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), board);

  backend->advance(0.5);
  board->pause();
  const float scaleAtPause = board->getScale();
  // The child reaches 0.5 + 3.0 = 3.5 s and so ticks three times, while its parent stays at 0.5 s.
  backend->advance(3.0);
  backend->tap(10, 10);
  EXPECT_EQ(boardTicks, 0) << "the paused node's tick stands still";
  EXPECT_EQ(board->getScale(), scaleAtPause) << "its actions stand still";
  EXPECT_EQ(touches, 0) << "its listener stands still";
  EXPECT_EQ(popupTicks, 3) << "a child of a paused node runs on";

  board->resume();
  backend->advance(0.5);
  EXPECT_EQ(boardTicks, 1) << "resumes where it stopped: 0.5 s before plus 0.5 s after";
  EXPECT_EQ(board->getScale(), 2.0f);
  backend->tap(10, 10);
  EXPECT_EQ(touches, 1);
}

TEST_F(SchedulerTest, OneShotWithTimeLeftFiresThatLongAfterResume) {
  Node* board = addNode();
  int fired = 0;
  board->scheduleOnce([&](float) { ++fired; }, 1.0f, "EnableTouch");
  backend->advance(0.6);
  board->pause();
  backend->advance(10.0);
  board->resume();
  // Of the 1.0 s delay 0.6 s ran before the pause. Stopping one frame short of the remaining 0.4 s
  // catches a one-shot that also counted the paused time.
  backend->step(backend->framesFor(0.4) - 1);
  EXPECT_EQ(fired, 0) << "0.4 s were left at the pause";
  backend->step(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, CallbacksRunOnlyWhileTheNodeIsInTheRunningScene) {
  Node* loose = Node::create();
  // No parent holds the node yet, so the test keeps a reference of its own until addChild() has
  // taken one.
  loose->retain();
  int fired = 0;
  loose->scheduleOnce([&](float) { ++fired; }, 0.1f, "once");
  backend->advance(1.0);
  EXPECT_EQ(fired, 0) << "not yet part of the running scene";
  scene->addChild(loose);
  loose->release();
  backend->advance(0.1);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, CallbackMaySchedulePauseAndRemoveItsOwnNode) {
  Node* node = addNode();
  Node* other = addNode();
  int otherCalls = 0, again = 0;
  other->schedule([&](float) { ++otherCalls; }, 0.0f, "frame");
  node->scheduleOnce(
      [&, node](float) {
        node->scheduleOnce([&](float) { ++again; }, 0.5f, "again");
        other->pause();
      },
      0.5f, "first");
  backend->advance(0.5);
  const int otherAtPause = otherCalls;
  backend->advance(0.5);
  EXPECT_EQ(again, 1) << "a callback may schedule another on its own node";
  // One more call is allowed for the frame around the pause; a tick that went on running would add
  // about thirty in this half second.
  EXPECT_LE(otherCalls, otherAtPause + 1);

  node->scheduleOnce([node](float) { node->removeFromParent(); }, 0.1f, "remove");
  // Scheduled after "remove", and its second tick is due at the same 0.1 s. The removal comes
  // first and must cancel a tick that is already due.
  node->schedule([&](float) { ++again; }, 0.05f, "keepsGoing");
  backend->advance(1.0);
  EXPECT_EQ(scene->getChildrenCount(), 1) << "the node removed itself";
  EXPECT_EQ(again, 2) << "its other callbacks stopped with it: one tick at 0.05 s, none at 0.1 s";
}

}  // namespace
