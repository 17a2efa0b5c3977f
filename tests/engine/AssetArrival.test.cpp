/*
 * Drives the asset gate singleton through expectMore, whenAllHere and arrived, while a headless
 * backend supplies the frames. Work and the wait callback append to one log, so comparing a single
 * vector checks both what ran and in which order. An arrival alone runs nothing that is queued:
 * the next frame step hides the wait and then runs the queue.
 */
#include "engine/AssetArrival.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.hpp"

namespace {

class AssetArrivalTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The gate outlives each test, so whatever an earlier test left expected or queued is cleared
    // before this one begins.
    arrival().reset();
    arrival().setWaitShown([this](bool shown) { log.push_back(shown ? "shown" : "hidden"); });
  }
  void TearDown() override {
    // Callbacks given to the gate capture this fixture, which is destroyed soon after TearDown.
    arrival().reset();
    EngineFixture::TearDown();
  }
  static engine::AssetArrival& arrival() { return engine::AssetArrival::getInstance(); }

  std::vector<std::string> log;
};

TEST_F(AssetArrivalTest, WithEveryAssetHereWorkRunsAtOnceAndNothingIsShown) {
  arrival().whenAllHere([this] { log.push_back("work"); });
  EXPECT_EQ(log, std::vector<std::string>{"work"});
  EXPECT_FALSE(arrival().anythingWaiting());
}

TEST_F(AssetArrivalTest, WorkWaitsForTheRestShowingTheWaitOnceAndRunsInOrderAtTheNextFrame) {
  arrival().expectMore();
  arrival().whenAllHere([this] { log.push_back("first"); });
  arrival().whenAllHere([this] { log.push_back("second"); });
  backend->step(3);
  EXPECT_EQ(log, std::vector<std::string>{"shown"}) << "nothing runs before the rest arrives";
  EXPECT_TRUE(arrival().anythingWaiting());

  arrival().arrived();
  EXPECT_EQ(log, std::vector<std::string>{"shown"}) << "not inside the page's callback";
  // Asked between the arrival and the frame step: still behind what waited before it.
  arrival().whenAllHere([this] { log.push_back("third"); });
  backend->step();
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "hidden", "first", "second", "third"}));
  EXPECT_FALSE(arrival().anythingWaiting());

  arrival().whenAllHere([this] { log.push_back("after"); });
  EXPECT_EQ(log.back(), "after") << "once here, at once";
}

TEST_F(AssetArrivalTest, AnArrivalWithNothingWaitingOrASecondArrivalRunsNothing) {
  arrival().expectMore();
  arrival().arrived();
  // The log staying empty also rules out "shown": expecting more assets does not show the wait
  // until some work asks for them.
  arrival().arrived();
  backend->step();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(arrival().allHere());
}

TEST_F(AssetArrivalTest, WaitingWorkDoesNotRunWhileTheFrameLoopIsStopped) {
  arrival().expectMore();
  arrival().whenAllHere([this] { log.push_back("work"); });
  arrival().arrived();
  // The work is already due when the loop stops, so three backend steps leave it queued and the
  // first step after restarting runs it.
  director()->stopAnimation();
  backend->step(3);
  EXPECT_EQ(log, std::vector<std::string>{"shown"});
  director()->startAnimation();
  backend->step();
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "hidden", "work"}));
}

}  // namespace
