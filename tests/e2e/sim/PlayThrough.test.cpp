// Whole levels played through velmora-sim by tapping free matching cards found in its state.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

// One level to play: cards is the count expected when the board opens, and seed starts the
// program.
struct PlayCase {
  int level;
  int cards;
  std::uint32_t seed;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of PlayCase; otherwise failures may show raw bytes.
void PrintTo(const PlayCase& play, std::ostream* out) {
  *out << "level " << play.level << " (" << play.cards << " cards, seed " << play.seed << ")";
}

class PlayThrough : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayThrough, ToTheLastPairThenTheRewardASecondLater) {
  const PlayCase& play = GetParam();
  SimSession sim(play.seed);
  sim.expectOk("launch");
  const Json opened = sim.openLevel(play.level);
  ASSERT_EQ(opened["board"]["cardsLeft"].asInt(), play.cards);
  ASSERT_TRUE(cardsHaveSizes(opened)) << "cards and buttons have their pictures' sizes, so taps hit them";
  // The later checks compare with this balance, so playing down to the last pair must neither
  // spend nor earn coins.
  const int coinsBefore = opened["settings"]["TotaleCoins"].asInt();

  // Stops one pair short so that the last two taps are made here, with the state checked right
  // after them and before any wait.
  Json now = playUntilPairsLeft(sim, 1);
  ASSERT_EQ(now["board"]["cardsLeft"].asInt(), 2);
  EXPECT_FALSE(now["globals"]["IsVictoryScene"].asBool());

  // The last pair.
  const std::vector<Card> cards = cardsOf(now);
  const std::optional<std::pair<Card, Card>> last = freeMatchingPair(cards);
  ASSERT_TRUE(last.has_value()) << "the last two cards are free and match";
  tapCard(sim, cards, last->first);
  tapCard(sim, cards, last->second);
  now = sim.state();
  EXPECT_EQ(now["board"]["cardsLeft"].asInt(), 0);
  EXPECT_TRUE(listHas(now["log"], "Game Done")) << "the last pair ends the level";
  EXPECT_TRUE(now["globals"]["IsVictoryScene"].asBool()) << "the victory flag goes up at once";
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), coinsBefore) << "no reward before the second has passed";
  EXPECT_FALSE(listHas(now["sounds"], "victory.mp3"));

  sim.wait(0.9);
  now = sim.state();
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), coinsBefore) << "the reward waits a whole second";
  // Completes the second begun by the 0.9 wait: still unpaid at 0.9, paid at 1.0.
  sim.wait(0.1);
  now = sim.state();
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), coinsBefore + 300) << "an arcade level pays 300";
  EXPECT_TRUE(listHas(now["sounds"], "victory.mp3"));

  // The balance is in the store on disk: a second run finds it.
  sim.expectOk("relaunch");
  // An exact sum also catches a reward that is paid again on relaunch.
  EXPECT_EQ(sim.state()["settings"]["TotaleCoins"].asInt(), coinsBefore + 300);
}

// After the last level the level-complete popup's next goes to the level select with level 1
// current. Pressed twice before the scene changes (two taps in one frame, or Return twice), the
// second press does nothing: it must not count from level 1 and open level 2's board.
TEST(LastLevel, NextPressedTwiceGoesToTheLevelSelectOnce) {
  for (const bool byKeys : {false, true}) {
    SCOPED_TRACE(byKeys ? "Return twice" : "two taps");
    SimSession sim(68);
    sim.expectOk("launch");
    sim.openLevel(68);
    // The last pairs one by one: two cards left on one stack leave with the pair before them.
    Json now = playUntilPairsLeft(sim, 2);
    while (now["board"]["cardsLeft"].asInt() > 0) {
      const std::vector<Card> cards = cardsOf(now);
      const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
      ASSERT_TRUE(pair.has_value()) << now["board"]["cardsLeft"].asInt() << " cards left and no free pair";
      tapCard(sim, cards, pair->first);
      tapCard(sim, cards, pair->second);
      sim.wait(1.0);
      now = sim.state();
    }
    sim.wait(1.1);
    now = sim.state();
    ASSERT_EQ(now["popups"].size(), 1u);
    ASSERT_EQ(now["popups"][0].asString(), "GameOverScene");
    if (byKeys) {
      ASSERT_EQ(now["focus"]["button"].asString(), "nextLevelButton") << "the popup's focus starts on next";
      sim.expectOk("key return");
      sim.expectOk("key return");
    } else {
      const Point next = boxOf(now["screen"]["GameOverScene"]["nextLevelButton"]["box"]).centre();
      sim.tap(next.x, next.y);
      sim.tap(next.x, next.y);
    }
    now = sim.state();
    EXPECT_EQ(now["globals"]["WhichLevel"].asInt(), 1) << "the second press counted from level 1";
    sim.wait(1.2);
    now = sim.state();
    EXPECT_EQ(now["scene"].asString(), "LevelScreen") << "the level select comes, not level 2's board";
    EXPECT_EQ(now["globals"]["WhichLevel"].asInt(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayThrough, ::testing::Values(PlayCase{1, 140, 11}, PlayCase{43, 72, 43}),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                           // The name uses the level alone, so a second case for the same level
                           // would clash; GoogleTest needs unique names.
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace e2e
