/*
 * Checks the queue that hands work to the main thread: work can be posted from another thread and
 * is run by the frame step. The tests post small lambdas and step the backend to see in which
 * frame, and on which thread, they run.
 */
#include "engine/MainThread.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "EngineFixture.hpp"

namespace {

using MainThreadTest = EngineFixture;

TEST_F(MainThreadTest, PostedWorkRunsAtTheNextFrameOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  // Joining first makes sure the work is queued before the test looks, and that no other thread
  // touches ranOn meanwhile. A default thread id stands for no thread, so it marks work that has
  // not run.
  std::thread poster([&] { engine::performInMainThread([&] { ranOn = std::this_thread::get_id(); }); });
  poster.join();
  EXPECT_EQ(ranOn, std::thread::id()) << "nothing runs before the frame step";
  backend->step();
  EXPECT_EQ(ranOn, mainThread);
}

// Work that posts itself again therefore runs once per frame and can't keep one frame busy for
// ever.
TEST_F(MainThreadTest, WorkPostedWhileTheQueueRunsWaitsForTheNextFrame) {
  std::vector<int> order;
  engine::performInMainThread([&] {
    order.push_back(1);
    engine::performInMainThread([&] { order.push_back(2); });
  });
  backend->step();
  EXPECT_EQ(order, std::vector<int>{1});
  backend->step();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Waiting work is kept while the loop is stopped, not dropped: five steps run nothing, and the
// first step after the restart runs it once.
TEST_F(MainThreadTest, NothingRunsWhileTheFrameLoopIsStopped) {
  int runs = 0;
  engine::performInMainThread([&] { ++runs; });
  director()->stopAnimation();
  backend->step(5);
  EXPECT_EQ(runs, 0);
  director()->startAnimation();
  backend->step();
  EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadTest, AResetDropsWhatWaits) {
  int runs = 0;
  engine::performInMainThread([&] { ++runs; });
  engine::Director::reset();
  EXPECT_EQ(engine::mainThreadQueueSize(), 0);
  // The queue is run directly, without a frame step, to show that nothing was left in it.
  engine::runMainThreadQueue();
  EXPECT_EQ(runs, 0);
}

}  // namespace
