// A bot plays every level to its end in both modes through velmora-sim, with touches only: it picks
// free matching pairs from the board's state, buys a hint and re-deals now and then, and checks the
// board's rules, the popup flags and the coin balance after every touch.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/Invariants.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

struct Game {
  int level;
  bool timer;
};

void PrintTo(const Game& game, std::ostream* out) {
  *out << "level " << game.level << (game.timer ? " timer" : " arcade");
}

class Bot : public ::testing::TestWithParam<Game> {
 protected:
  // Reads the state after a touch and checks it; `what` names the touch in messages.
  Json look(SimSession& sim, const std::string& what) {
    Json now = sim.state();
    for (const std::string& fault : invariantFaults(now)) {
      ADD_FAILURE() << "after " << what << ": " << fault;
    }
    if (const std::string fault = coins_->look(now); !fault.empty()) {
      ADD_FAILURE() << "after " << what << ": " << fault;
    }
    return now;
  }

  void tapButton(SimSession& sim, const Json& state, const char* name) {
    const Point p = boxOf(state["board"]["buttons"][name]["box"]).centre();
    sim.tap(p.x, p.y);
  }

  int coins() const { return coins_->balance(); }

  std::optional<CoinWatch> coins_;
};

TEST_P(Bot, PlaysTheLevelToItsEndKeepingEveryRule) {
  const Game& game = GetParam();
  SimSession sim(static_cast<std::uint32_t>(game.level * 2 + (game.timer ? 1 : 0)));
  sim.expectOk("launch");
  Json now = sim.openLevel(game.level, game.timer);
  if (!cardsHaveSizes(now)) {
    GTEST_SKIP()
        << "this velmora-sim decodes no pictures (built without the SDL layer), so no tap hits a card";
  }
  coins_.emplace(now);
  now = look(sim, "the deal");
  const int dealt = now["board"]["cardsLeft"].asInt();
  ASSERT_GT(dealt, 0);

  int pairs = 0;
  int stuck = 0;
  const int rewardBefore = coins();
  int spent = 0;
  while (now["board"]["cardsLeft"].asInt() > 0 && !HasFailure()) {
    if (pairs % 16 == 5 && coins() >= 100) {
      const int before = coins();
      tapButton(sim, now, "hintButton");
      now = look(sim, "the hint button");
      spent += before - coins();
      sim.wait(0.2);
    }
    if (pairs % 20 == 11) {
      tapButton(sim, now, "shuffleButton");
      now = look(sim, "the shuffle button");
      sim.wait(1.0);
      now = look(sim, "the re-deal");
    }
    const std::vector<Card> cards = cardsOf(now);
    const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
    if (!pair) {
      // Free pairs may all be hidden under other cards on screen; a re-deal shows new ones.
      ASSERT_LT(++stuck, 40) << "no pair the bot can tap with " << now["board"]["cardsLeft"].asInt()
                             << " cards left, even after re-deals";
      tapButton(sim, now, "shuffleButton");
      sim.wait(1.0);
      now = look(sim, "a re-deal when stuck");
      continue;
    }
    tapCard(sim, cards, pair->first);
    now = look(sim, "the first card " + pair->first.cell());
    EXPECT_EQ(now["board"]["pickCount"].asInt(), 1) << "the first card is picked";
    tapCard(sim, cards, pair->second);
    now = look(sim, "the second card " + pair->second.cell());
    sim.wait(1.0);
    now = look(sim, "the wait after a pair");
    ++pairs;
  }
  ASSERT_EQ(now["board"]["cardsLeft"].asInt(), 0) << "the level was played to its end";
  EXPECT_TRUE(now["globals"]["IsVictoryScene"].asBool()) << "the level is done";
  sim.wait(1.0);
  now = look(sim, "the end of the level");
  const int reward = coins() - rewardBefore + spent;
  if (game.timer) {
    EXPECT_TRUE(reward >= 100 && reward <= 500) << "a timer level pays 100 to 500, not " << reward;
  } else {
    EXPECT_EQ(reward, 300) << "an arcade level pays 300";
  }
}

// The sanitizer build runs ten times slower, so there the bot plays a sample: the smallest and the
// largest layouts and every seventeenth level; the optimised build plays all 136 games.
bool played(int level) {
#if VELMORA_BOT_SAMPLE
  return level == 43 || level == 44 || level % 17 == 1;
#else
  (void)level;
  return true;
#endif
}

std::vector<Game> everyGame() {
  std::vector<Game> games;
  for (int level = 1; level <= 68; ++level) {
    if (!played(level)) {
      continue;
    }
    games.push_back({level, false});
    games.push_back({level, true});
  }
  return games;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Bot, ::testing::ValuesIn(everyGame()),
                         [](const ::testing::TestParamInfo<Game>& info) {
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.timer ? "Timer" : "Arcade");
                         });

}  // namespace
}  // namespace e2e
