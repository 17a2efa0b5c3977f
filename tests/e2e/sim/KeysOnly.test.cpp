// Level 43 played through velmora-sim with keys alone: from the title screen to the level-complete
// popup and home again, reading where the focus rests from the state and never tapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

constexpr int kLevel = 43;
constexpr int kLevelCards = 72;

// Presses keys and keeps every line the screen reader said on the way.
class KeyPlayer {
 public:
  explicit KeyPlayer(SimSession& sim) : sim_(sim) {}

  Json state() {
    Json now = sim_.state();
    for (const std::string& line : now["announcements"].strings()) {
      heard.push_back(line);
    }
    return now;
  }
  void press(const std::string& key) { sim_.expectOk("key " + key); }
  void wait(double seconds) { sim_.wait(seconds); }

  // Presses `key` (waiting `pause` after each) until `done` holds; the last state.
  Json pressUntil(const std::function<bool(const Json&)>& done, const std::string& key, double pause = 0.0,
                  int limit = 200) {
    Json now = state();
    for (int i = 0; i < limit && !done(now); ++i) {
      press(key);
      if (pause > 0.0) {
        wait(pause);
      }
      now = state();
    }
    EXPECT_TRUE(done(now)) << "pressing " << key << " " << limit << " times never got there";
    return now;
  }

  // Moves the focus onto `target`: arrow keys towards it while they bring it nearer, Tab after.
  void focusCard(const Card& target) {
    auto focused = [&target](const Json& now) {
      const Json& cell = now["focus"]["card"];
      return cell.size() == 3 && cell[0].asInt() == target.layer && cell[1].asInt() == target.row &&
             cell[2].asInt() == target.column;
    };
    std::set<std::string> tried;
    Json now = state();
    while (!focused(now)) {
      const Json& cell = now["focus"]["card"];
      if (cell.size() != 3) {
        break;
      }
      const std::optional<Card> from =
          findCard(cardsOf(now), cell[0].asInt(), cell[1].asInt(), cell[2].asInt());
      if (!from) {
        break;
      }
      const double dx = target.box.centre().x - from->box.centre().x;
      const double dy = target.box.centre().y - from->box.centre().y;
      const std::string key =
          std::fabs(dx) >= std::fabs(dy) ? (dx > 0 ? "right" : "left") : (dy > 0 ? "down" : "up");
      if (!tried.insert(from->cell() + key).second) {
        break;  // the arrows go round in a circle here
      }
      press(key);
      now = state();
    }
    if (!focused(now)) {
      pressUntil(focused, "tab");
    }
  }

  std::vector<std::string> heard;

 private:
  SimSession& sim_;
};

bool focusIs(const Json& now, const std::string& button) {
  return now["focus"]["button"].asString() == button;
}

// What a level pays: 300 in arcade mode; against the clock by the minutes on it.
int rewardFor(bool timerMode, const std::string& clock) {
  if (!timerMode) {
    return 300;
  }
  const int minutes = std::stoi(clock.substr(0, 2));
  return minutes >= 10 ? 100 : minutes <= 3 ? 500 : 1500 / minutes;
}

class KeysOnly : public ::testing::TestWithParam<bool> {};

TEST_P(KeysOnly, Level43FromTheTitleToTheRewardAndHomeAgain) {
  const bool timerMode = GetParam();
  SimSession sim(4300);
  sim.expectOk("launch");
  KeyPlayer keys(sim);

  Json now = keys.state();
  ASSERT_EQ(now["scene"].asString(), "MainScreen");
  ASSERT_TRUE(focusIs(now, "playButton")) << "the title screen starts on its play button";
  EXPECT_EQ(now["focus"]["owner"].asString(), "MainScreen");
  EXPECT_FALSE(now["focus"]["shown"].asBool()) << "no ring before the first key";

  keys.press("return");
  keys.wait(1.6);
  now = keys.state();
  ASSERT_EQ(now["scene"].asString(), "LevelScreen") << "Return on play opens the level select";
  EXPECT_EQ(now["focus"]["level"].asInt(), 1) << "the level select starts on the current level";

  if (timerMode) {
    now = keys.pressUntil([](const Json& n) { return focusIs(n, "timerButton"); }, "tab");
    keys.press("space");
    keys.wait(0.3);
    now = keys.state();
    ASSERT_TRUE(now["globals"]["IsTimerMode"].asBool()) << "Space on the timer button chooses timer mode";
    now = keys.pressUntil([](const Json& n) { return n["focus"]["level"].asInt() > 0; }, "tab");
  }

  // Right past each page's edge turns the page, as its arrow button does.
  now = keys.pressUntil([](const Json& n) { return n["focus"]["level"].asInt() >= 41; }, "right", 0.5);
  EXPECT_EQ(now["screen"]["LevelScreen"]["page"].asInt(), 11);
  now = keys.pressUntil([](const Json& n) { return n["focus"]["level"].asInt() == kLevel; },
                        now["focus"]["level"].asInt() % 2 == 1 ? "down" : "left", 0.1, 4);
  keys.press("return");
  keys.wait(1.0);
  now = keys.state();
  ASSERT_EQ(now["scene"].asString(), "PlayAreaScene");
  ASSERT_EQ(now["globals"]["WhichLevel"].asInt(), kLevel);
  ASSERT_EQ(now["board"]["cardsLeft"].asInt(), kLevelCards);
  if (!cardsHaveSizes(now)) {
    GTEST_SKIP() << "this velmora-sim decodes no pictures, so no touch hits a card";
  }

  // The first board of a run shows the help; Return closes it.
  ASSERT_TRUE(focusIs(now, "closeButton")) << "a popup starts on its main button";
  keys.press("return");
  keys.wait(0.6);
  now = keys.state();
  ASSERT_EQ(now["popups"].size(), 0u);
  const int coinsBefore = now["settings"]["TotaleCoins"].asInt();
  ASSERT_TRUE(now["focus"].has("card")) << "a board starts on a card";

  int picks = 0;
  while (now["board"]["cardsLeft"].asInt() > 0) {
    const int cardsLeft = now["board"]["cardsLeft"].asInt();
    const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cardsOf(now));
    ASSERT_TRUE(pair.has_value()) << "a free matching pair with " << cardsLeft << " cards left";
    keys.focusCard(pair->first);
    keys.press("return");
    now = keys.state();
    ASSERT_EQ(now["board"]["pickCount"].asInt(), 1) << "Return on a free card picks it";
    ++picks;
    keys.focusCard(pair->second);
    keys.press("return");
    now = keys.state();
    // Two cards left on one stack leave together (only one of them can ever be free).
    ASSERT_LE(now["board"]["cardsLeft"].asInt(), cardsLeft - 2) << "the second Return takes the pair off";
    keys.wait(1.05);  // the board's input lock after a pair; after the last one, the reward's second
    now = keys.state();
  }

  ASSERT_EQ(now["popups"][now["popups"].size() - 1].asString(), "GameOverScene");
  EXPECT_TRUE(focusIs(now, "nextLevelButton"));
  const int reward = rewardFor(timerMode, now["board"]["clock"].asString());
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), coinsBefore + reward)
      << "the reward is paid as for touches";
  EXPECT_TRUE(listHas(now["sounds"], "victory.mp3"));

  // What the screen reader said: each pick, each match once, and the level's end with its reward.
  const std::vector<std::string>& heard = keys.heard;
  auto count = [&heard](const std::string& line) { return std::count(heard.begin(), heard.end(), line); };
  EXPECT_EQ(count("Matched. 70 tiles left"), 1);
  EXPECT_EQ(count("Matched. No tiles left"), 1);
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                          [](const std::string& l) { return l.rfind("Picked ", 0) == 0; }),
            picks);
  EXPECT_EQ(count("Level complete. You earned " + std::to_string(reward) + " coins, " +
                  std::to_string(coinsBefore + reward) + " in all. Next level, button"),
            1);
  // Between the last match and the popup the emptied board says nothing (no focus on its buttons).
  const auto last = std::find(heard.begin(), heard.end(), "Matched. No tiles left");
  ASSERT_NE(last, heard.end());
  ASSERT_NE(last + 1, heard.end());
  EXPECT_EQ((last + 1)->rfind("Level complete.", 0), 0u) << "said after the last match: " << *(last + 1);

  // Home again: the levels button, then the back key.
  now = keys.pressUntil([](const Json& n) { return focusIs(n, "levelsButton"); }, "tab");
  keys.press("return");
  keys.wait(1.0);
  now = keys.state();
  ASSERT_EQ(now["scene"].asString(), "LevelScreen");
  keys.press("escape");
  keys.wait(1.0);
  now = keys.state();
  EXPECT_EQ(now["scene"].asString(), "MainScreen");
  EXPECT_TRUE(focusIs(now, "playButton"));
}

INSTANTIATE_TEST_SUITE_P(BothModes, KeysOnly, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Timer" : "Arcade";
                         });

}  // namespace
}  // namespace e2e
