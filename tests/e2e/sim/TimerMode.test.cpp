// Timer mode through velmora-sim: the clock runs from 00:00 and the reward follows the clock shown
// when the level-complete step runs, one second after the last pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

int secondsOf(const std::string& clock) {
  int minutes = 0;
  int seconds = 0;
  return std::sscanf(clock.c_str(), "%d:%d", &minutes, &seconds) == 2 ? minutes * 60 + seconds : -1;
}

std::string clockOf(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

struct TimerCase {
  int finishedAt;  // the clock when the reward is paid, in seconds
  int reward;
};

void PrintTo(const TimerCase& timer, std::ostream* out) {
  *out << "finished at " << clockOf(timer.finishedAt) << ", pays " << timer.reward;
}

class TimerMode : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerMode, TheRewardFollowsTheClock) {
  const TimerCase& timer = GetParam();
  SimSession sim(77);
  sim.expectOk("launch");
  Json now = sim.openLevel(43, true);
  ASSERT_TRUE(cardsHaveSizes(now)) << "cards and buttons have their pictures' sizes, so taps hit them";
  EXPECT_EQ(now["board"]["clock"].asString(), "00:00");
  // Half a second off the ticks, so that no tap or callback falls on the frame of a tick.
  sim.wait(0.5);
  now = playUntilPairsLeft(sim, 1);
  ASSERT_EQ(now["board"]["cardsLeft"].asInt(), 2);
  const int shown = secondsOf(now["board"]["clock"].asString());
  ASSERT_GE(shown, 0);
  // The last pair goes one second before the reward; the clock keeps running in that second.
  const int tapAt = timer.finishedAt - 1;
  ASSERT_LE(shown, tapAt) << "the level took too long for this case";
  sim.wait(tapAt - shown);
  now = sim.state();
  ASSERT_EQ(now["board"]["clock"].asString(), clockOf(tapAt));
  const int coinsBefore = now["settings"]["TotaleCoins"].asInt();

  const std::vector<Card> cards = cardsOf(now);
  const std::optional<std::pair<Card, Card>> last = freeMatchingPair(cards);
  ASSERT_TRUE(last.has_value());
  tapCard(sim, cards, last->first);
  tapCard(sim, cards, last->second);
  now = sim.state();
  ASSERT_TRUE(listHas(now["log"], "Game Done"));
  EXPECT_FALSE(now["board"]["timerStopped"].asBool()) << "the clock runs until the reward";

  sim.wait(1.0);
  now = sim.state();
  EXPECT_EQ(now["board"]["clock"].asString(), clockOf(timer.finishedAt));
  EXPECT_TRUE(now["board"]["timerStopped"].asBool());
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), coinsBefore + timer.reward)
      << "finished at " << clockOf(timer.finishedAt);
  sim.wait(3.0);
  EXPECT_EQ(sim.state()["board"]["clock"].asString(), clockOf(timer.finishedAt)) << "the clock has stopped";
}

INSTANTIATE_TEST_SUITE_P(Rewards, TimerMode,
                         ::testing::Values(TimerCase{3 * 60 + 59, 500}, TimerCase{4 * 60, 375}),
                         [](const ::testing::TestParamInfo<TimerCase>& info) {
                           return "At" + std::to_string(info.param.finishedAt) + "Seconds";
                         });

}  // namespace
}  // namespace e2e
