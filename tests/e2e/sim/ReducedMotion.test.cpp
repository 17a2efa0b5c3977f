// velmora-sim with --reduced-motion: the snow and the idle pulses stand still, and nothing a rule
// times changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"
#include "tests/support/TempFolder.hpp"

namespace e2e {
namespace {

std::string bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two screenshots of the running screen a second apart; whether they are the same picture.
bool stillForASecond(SimSession& sim, const testing_support::TempFolder& folder) {
  EXPECT_EQ(sim.send("screenshot " + folder.path() + "before.png"), "ok");
  sim.wait(1.0);
  EXPECT_EQ(sim.send("screenshot " + folder.path() + "after.png"), "ok");
  const std::string before = bytesOf(folder.path() + "before.png");
  EXPECT_FALSE(before.empty()) << "a screenshot was written";
  return before == bytesOf(folder.path() + "after.png");
}

std::vector<std::string> withReducedMotion(bool reduced) {
  return reduced ? std::vector<std::string>{"--reduced-motion"} : std::vector<std::string>{};
}

TEST(ReducedMotion, TheTitleAndTheLevelSelectStandStillOnlyWhenAskedTo) {
  for (const bool reduced : {true, false}) {
    SCOPED_TRACE(reduced ? "with --reduced-motion" : "without it");
    testing_support::TempFolder folder;
    SimSession sim(5, withReducedMotion(reduced));
    sim.expectOk("launch 1280 768");
    // Past the title logo's first pulse, 2 s in, and in the middle of the buttons' wobbles.
    sim.wait(2.2);
    EXPECT_EQ(stillForASecond(sim, folder), reduced) << "the title screen a second apart";
    Json now = sim.state();
    EXPECT_GT(now["screen"]["MainScreen"]["playButton"]["actions"].asInt(), 0)
        << "the wobble still runs (a title button takes taps while it does), moving or not";
    const Box play = boxOf(now["screen"]["MainScreen"]["playButton"]["box"]);
    sim.tap(play.centre().x, play.centre().y);
    sim.wait(1.5);
    ASSERT_EQ(sim.state()["scene"].asString(), "LevelScreen");
    sim.wait(1.0);
    EXPECT_EQ(stillForASecond(sim, folder), reduced) << "the level select a second apart";
  }
}

// The board and what the title's buttons do, step by step, as a rule reads them.
std::vector<std::string> timeline(bool reduced) {
  SimSession sim(11, withReducedMotion(reduced));
  sim.expectOk("launch 1280 768");
  std::vector<std::string> seen;
  Json now = sim.state();
  // The rate button takes a tap only while its wobble is its one running action: taps come faster
  // than its press pulse ends, so some are refused.
  for (int i = 0; i < 8; ++i) {
    const Box rate = boxOf(now["screen"]["MainScreen"]["rateButton"]["box"]);
    sim.tap(rate.centre().x, rate.centre().y);
    sim.wait(0.15);
    now = sim.state();
    std::ostringstream line;
    line << "rate: actions " << now["screen"]["MainScreen"]["rateButton"]["actions"].asInt() << ", calls "
         << now["platformCalls"].size();
    seen.push_back(line.str());
  }
  now = sim.openLevel(1);
  for (int pair = 0; pair < 3; ++pair) {
    const std::vector<Card> cards = cardsOf(now);
    const auto match = freeMatchingPair(cards);
    EXPECT_TRUE(match) << "a free pair";
    if (!match) {
      break;
    }
    tapCard(sim, cards, match->first);
    tapCard(sim, cards, match->second);
    // Each step of the pair's shrink and the board's lock.
    for (int step = 0; step < 40; ++step) {
      sim.wait(1.0 / 30.0);
      now = sim.state();
      std::ostringstream line;
      line << "board: left " << now["board"]["cardsLeft"].asInt() << ", locked "
           << now["board"]["touchLocked"].asBool() << ", clock " << now["board"]["clock"].asString();
      for (const Json& card : now["board"]["cards"].items()) {
        if (card["picked"].asBool() || card["scale"].asNumber() != 1.0) {
          line << " | " << card["layer"].asInt() << "," << card["row"].asInt() << ","
               << card["column"].asInt() << " scale " << card["scale"].asNumber() << " opacity "
               << card["opacity"].asInt();
        }
      }
      seen.push_back(line.str());
    }
  }
  return seen;
}

TEST(ReducedMotion, ChangesNothingARuleTimes) {
  const std::vector<std::string> moving = timeline(false);
  const std::vector<std::string> still = timeline(true);
  ASSERT_FALSE(moving.empty());
  const auto any = [&moving](const std::string& part) {
    return std::any_of(moving.begin(), moving.end(),
                       [&part](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(any("scale 0.")) << "the timeline sees a pair shrinking";
  EXPECT_TRUE(any("locked 1")) << "and the board locked meanwhile";
  EXPECT_TRUE(any("calls 1")) << "the rate button took a tap";
  EXPECT_TRUE(any("calls 0")) << "and refused one while it pulsed";
  EXPECT_EQ(still, moving) << "the same taps at the same times: the same buttons take them, the same pairs "
                              "shrink frame for frame, the same locks and clock";
}

}  // namespace
}  // namespace e2e
