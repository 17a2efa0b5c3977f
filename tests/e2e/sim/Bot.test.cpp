// A bot plays every level to its end in both modes through velmora-sim, with touches only: it picks
// free matching pairs from the board's state, buys a hint and re-deals now and then, and checks the
// board's rules, the popup flags and the coin balance after every touch. It also times every touch
// that re-dealt the board (the shuffle button, or a pair that left no move): with VELMORA_BOT_REPORT
// naming a file, each game appends "GAME REDEALS WORST_SECONDS" to it for the benchmark report.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

  // Taps a window pixel and checks the state after it. When the touch re-dealt the board, its time
  // (the tap command's, round trip included) counts among the re-deals.
  Json timedTap(SimSession& sim, Point p, const Json& before, const std::string& what) {
    const auto start = std::chrono::steady_clock::now();
    sim.tap(p.x, p.y);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Json now = look(sim, what);
    if (redealt(before, now)) {
      ++redeals_;
      worstRedeal_ = std::max(worstRedeal_, seconds);
    }
    return now;
  }
  Json timedButton(SimSession& sim, const Json& state, const char* name, const std::string& what) {
    return timedTap(sim, boxOf(state["board"]["buttons"][name]["box"]).centre(), state, what);
  }

  // A card that is on the board in both states shows another face in the second.
  static bool redealt(const Json& before, const Json& after) {
    const std::vector<Card> old = cardsOf(before);
    for (const Card& card : cardsOf(after)) {
      const std::optional<Card> was = findCard(old, card.layer, card.row, card.column);
      if (card.inGrid && was && was->inGrid && was->face != card.face) {
        return true;
      }
    }
    return false;
  }

  void TearDown() override {
    const char* report = std::getenv("VELMORA_BOT_REPORT");
    if (report == nullptr || *report == '\0') {
      return;
    }
    if (std::FILE* file = std::fopen(report, "a")) {
      std::fprintf(file, "%s %d %.6f\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                   redeals_, worstRedeal_);
      std::fclose(file);
    } else {
      ADD_FAILURE() << "can't append to " << report;
    }
  }

  int coins() const { return coins_->balance(); }

  std::optional<CoinWatch> coins_;
  int redeals_ = 0;
  double worstRedeal_ = 0.0;
};

TEST_P(Bot, PlaysTheLevelToItsEndKeepingEveryRule) {
  const Game& game = GetParam();
  SimSession sim(static_cast<std::uint32_t>(game.level * 2 + (game.timer ? 1 : 0)));
  sim.expectOk("launch");
  Json now = sim.openLevel(game.level, game.timer);
  ASSERT_TRUE(cardsHaveSizes(now)) << "cards and buttons have their pictures' sizes, so taps hit them";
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
      now = timedButton(sim, now, "shuffleButton", "the shuffle button");
      sim.wait(1.0);
      now = look(sim, "the re-deal");
    }
    const std::vector<Card> cards = cardsOf(now);
    const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
    if (!pair) {
      // Free pairs may all be hidden under other cards on screen; a re-deal shows new ones.
      ASSERT_LT(++stuck, 40) << "no pair the bot can tap with " << now["board"]["cardsLeft"].asInt()
                             << " cards left, even after re-deals";
      now = timedButton(sim, now, "shuffleButton", "a re-deal when stuck");
      sim.wait(1.0);
      now = look(sim, "the wait after a re-deal");
      continue;
    }
    tapCard(sim, cards, pair->first);
    now = look(sim, "the first card " + pair->first.cell());
    EXPECT_EQ(now["board"]["pickCount"].asInt(), 1) << "the first card is picked";
    // The first pick changes no other card, so the second tap point still holds.
    const std::optional<Point> second = tapPointOf(cards, pair->second);
    ASSERT_TRUE(second.has_value()) << "no point picks the card at " << pair->second.cell();
    const Json beforePair = now;
    now = timedTap(sim, *second, beforePair, "the second card " + pair->second.cell());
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
