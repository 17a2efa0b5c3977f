// The random-touch soak: for a simulated time (VELMORA_SOAK_SECONDS, default one hour) it taps,
// drags, waits, sends the game to the background and back, presses the back key, plays rewarded
// videos, plays pairs for a while and relaunches, on the title screen, the level select, boards in
// both modes and every popup. Taps lean toward the buttons the state reports, so the popups and
// pages really open. The board's rules, the popup flags and the coin balance are checked after every
// event. A failure prints the seed and the last 50 events, which are velmora-sim commands: saved to a
// file, `velmora-sim --seed SEED FILE` replays them.
//
//   VELMORA_SOAK_SECONDS=86400 VELMORA_SOAK_SEED=7 sim_e2e_tests --gtest_filter='Soak.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/Invariants.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

double envNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtod(text, nullptr) : fallback;
}

// The buttons each screen and popup reports under `screen`, by member name.
struct ScreenButtons {
  const char* screen;
  std::vector<const char*> buttons;
};
const ScreenButtons kScreenButtons[] = {
    {"MainScreen", {"playButton", "soundButton", "musicButton", "rateButton", "moreButton"}},
    {"LevelScreen", {"nextPageButton", "prevPageButton", "arcadeButton", "timerButton", "homeButton"}},
    {"PauseScene", {"resumeButton", "retryButton"}},
    {"GameOverScene", {"nextLevelButton", "retryButton", "levelsButton", "shareButton"}},
    {"HintPopup", {"closeButton"}},
    {"CoinScene", {"videoButton", "closeButton"}},
};
const char* const kBoardButtons[] = {"shuffleButton", "hintButton", "helpButton", "menuButton",
                                     "pauseButton"};

// What a run has shown, so that a long run can tell it went everywhere.
class Coverage {
 public:
  void note(const Json& state) {
    const std::string scene = state["scene"].asString();
    if (scene == "PlayAreaScene") {
      ++seen_[state["globals"]["IsTimerMode"].asBool() ? "a timer-mode board" : "an arcade board"];
    } else if (!scene.empty()) {
      ++seen_[scene];
    }
    if (scene == "LevelScreen" && state["screen"]["LevelScreen"]["page"].asInt() > 1) {
      ++seen_["a later level-select page"];
    }
    for (const std::string& popup : state["popups"].strings()) {
      ++seen_[popup];
    }
  }
  void noteVideoReward() { ++seen_["a video reward"]; }

  // How many states showed each place.
  std::string summary() const {
    std::string out;
    for (const auto& [place, count] : seen_) {
      out += (out.empty() ? "" : ", ") + place + " " + std::to_string(count);
    }
    return out;
  }

  std::vector<std::string> missing() const {
    std::vector<std::string> out;
    for (const char* wanted :
         {"MainScreen", "LevelScreen", "a later level-select page", "an arcade board", "a timer-mode board",
          "PauseScene", "HintPopup", "CoinScene", "GameOverScene", "a video reward"}) {
      if (seen_.count(wanted) == 0) {
        out.push_back(wanted);
      }
    }
    return out;
  }

 private:
  std::map<std::string, int> seen_;
};

class Soaker {
 public:
  Soaker(SimSession& sim, std::uint32_t seed) : sim_(sim), random_(seed), seed_(seed) {}

  // Sends one command, remembered among the last events.
  std::string send(const std::string& line) {
    events_.push_back(line);
    return sim_.send(line);
  }

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  bool chance(double p) { return uniform(0, 1) < p; }

  // One random event; returns the simulated seconds it took.
  double step(const Json& state) {
    if (state["ended"].asBool()) {
      // The game asked to end (the back key on the title screen): the player starts it again.
      send("relaunch");
      playing_ = false;
      return 0.0;
    }
    const bool onBoard = !state["board"].isNull();
    if (!onBoard) {
      playing_ = false;
    }
    if (playing_ && state["popups"].size() == 0 && chance(0.9)) {
      // A player who plays buys a hint now and then when the balance allows, which also spends
      // the rewards down to where the hint button asks for coins.
      if (state["settings"]["TotaleCoins"].asInt() >= 100 && chance(0.12)) {
        tap(boxOf(state["board"]["buttons"]["hintButton"]["box"]).centre());
        return wait(0.3);
      }
      return playPair(state);
    }
    // Over the coin popup, the rewarded videos come and go more often, so that one pays now and then.
    if (isFront(state, "CoinScene") && chance(0.3)) {
      return video();
    }
    const int kind = pick(1000);
    if (kind < 330) {
      tap(target(state));
      return 0.0;
    }
    if (kind < 410) {
      if (onBoard) {
        return playPair(state);
      }
      tap(target(state));
      return 0.0;
    }
    if (kind < 510) {
      drag(state);
      return 0.0;
    }
    if (kind < 760) {
      return wait(chance(0.1) ? uniform(5, 40) : uniform(0.02, 1.5));
    }
    if (kind < 800) {
      send("background");
      const double seconds = wait(uniform(0.1, 10));
      send("foreground");
      return seconds;
    }
    if (kind < 840) {
      send("key escape");
      return 0.0;
    }
    if (kind < 900) {
      return video();
    }
    if (kind < 950) {
      // A stretch of real play on this board, toward its end and the level-complete popup.
      playing_ = onBoard;
      return onBoard ? playPair(state) : wait(0.5);
    }
    // open-level is the driver's shortcut to a board; a player leaves a popup only through its own
    // buttons, which clear its flag first, so the shortcut waits until no popup is open.
    if (kind < 980) {
      if (state["popups"].size() == 0 && !popupFlagSet(state)) {
        send("open-level " + std::to_string(1 + pick(68)) + (chance(0.5) ? " timer" : ""));
      }
      return 0.0;
    }
    send(chance(0.8) ? "relaunch" : "relaunch 1136 640");
    playing_ = false;
    return 0.0;
  }

  // The seed and the last 50 events; every event goes to a script file that replays the run.
  std::string replay() const {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora-soak-" + std::to_string(seed_) + ".txt"))
            .string();
    std::ofstream script(file);
    for (const std::string& event : events_) {
      script << event << "\n";
    }
    std::ostringstream out;
    const std::size_t first = events_.size() > 50 ? events_.size() - 50 : 0;
    out << "seed " << seed_ << "; the last " << events_.size() - first << " of " << events_.size()
        << " events follow; all of them replay with: velmora-sim --seed " << seed_ << " " << file << "\n";
    for (std::size_t i = first; i < events_.size(); ++i) {
      out << "  " << events_[i] << "\n";
    }
    return out.str();
  }

 private:
  static bool isFront(const Json& state, const char* popup) {
    const Json& popups = state["popups"];
    return popups.size() > 0 && popups[popups.size() - 1].asString() == popup;
  }

  static bool popupFlagSet(const Json& state) {
    const Json& globals = state["globals"];
    return globals["IsPauseScene"].asBool() || globals["IsCoinScene"].asBool() ||
           globals["IsVictoryScene"].asBool();
  }

  static std::string at(const char* command, Point p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.1f %.1f", command, p.x, p.y);
    return line;
  }

  Point window(const Json& state) const {
    const Json& size = state["window"];
    return size.size() == 2 ? Point{size[0].asNumber(), size[1].asNumber()} : Point{1280, 768};
  }

  Point somewhereIn(const Box& box) {
    return {box.left + uniform(0, box.width), box.top + uniform(0, box.height)};
  }

  // The boxes of the buttons a player would aim at on the front-most screen or popup.
  std::vector<Box> buttonsOf(const Json& state) {
    std::vector<Box> boxes;
    const Point size = window(state);
    auto add = [&](const Json& box) {
      if (box.size() == 4) {
        const Box b = boxOf(box);
        if (b.width > 0 && b.height > 0 && b.left < size.x && b.top < size.y && b.left + b.width > 0 &&
            b.top + b.height > 0) {
          boxes.push_back(b);
        }
      }
    };
    const Json& popups = state["popups"];
    // Mostly the front-most popup; now and then what lies under it.
    const std::string front =
        popups.size() > 0 && chance(0.85) ? popups[popups.size() - 1].asString() : state["scene"].asString();
    for (const ScreenButtons& screen : kScreenButtons) {
      if (front == screen.screen) {
        for (const char* button : screen.buttons) {
          add(state["screen"][front][button]["box"]);
        }
      }
    }
    if (front == "LevelScreen") {
      // Mostly the page buttons, so that later pages (and their levels) come up too.
      if (chance(0.4)) {
        boxes.clear();
        add(state["screen"][front][chance(0.75) ? "nextPageButton" : "prevPageButton"]["box"]);
        return boxes;
      }
      for (const Json& box : state["screen"]["LevelScreen"]["levelButtons"].items()) {
        add(box);
      }
    }
    if (front == "PlayAreaScene") {
      // The hint button most: it spends coins, and below 100 it opens the coin popup.
      if (chance(0.2)) {
        add(state["board"]["buttons"]["hintButton"]["box"]);
        return boxes;
      }
      for (const char* button : kBoardButtons) {
        add(state["board"]["buttons"][button]["box"]);
      }
    }
    return boxes;
  }

  // A point somewhere useful: mostly on a button or a card, sometimes anywhere in the window.
  Point target(const Json& state) {
    const Json& cards = state["board"]["cards"];
    if (cards.size() > 0 && state["popups"].size() == 0 && chance(0.4)) {
      return somewhereIn(boxOf(cards[static_cast<std::size_t>(pick(static_cast<int>(cards.size())))]["box"]));
    }
    const std::vector<Box> buttons = buttonsOf(state);
    if (!buttons.empty() && chance(0.85)) {
      const Box& box = buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))];
      return chance(0.7) ? box.centre() : somewhereIn(box);
    }
    const Point size = window(state);
    return {uniform(0, size.x - 1), uniform(0, size.y - 1)};
  }

  void tap(Point p) { send(at("tap", p)); }

  void drag(const Json& state) {
    const Point from = target(state);
    // On the level select mostly a swipe across the pages.
    const bool swipe = state["scene"].asString() == "LevelScreen" && chance(0.7);
    const double direction = chance(0.5) ? 1.0 : -1.0;
    send(at("down", from));
    Point to = from;
    const Point size = window(state);
    const int moves = 1 + pick(4);
    for (int i = 0; i < moves; ++i) {
      to = swipe ? Point{to.x + direction * uniform(40, 160), to.y + uniform(-10, 10)}
                 : Point{to.x + uniform(-80, 80), to.y + uniform(-80, 80)};
      // The finger stays on the glass.
      to = {std::clamp(to.x, 0.0, size.x - 1), std::clamp(to.y, 0.0, size.y - 1)};
      send(at("move", to));
    }
    send(at("up", to));
  }

  double wait(double seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %.3f", seconds);
    send(line);
    return seconds;
  }

  // The rewarded-video service: a video becomes available or not, or the one playing ends.
  double video() {
    const int kind = pick(10);
    if (kind < 4) {
      send("video ready");
      return 0.0;
    }
    if (kind < 5) {
      send("video none");
      return 0.0;
    }
    static const char* const kResults[] = {"", " completed", " completed", " skipped", " error"};
    send(std::string("video finish") + kResults[pick(5)]);
    // The service reports on the next frame: the reward lands before the next look, so that every
    // look sees one change at most.
    return wait(0.02);
  }

  // Takes off a free matching pair as a player would and waits out the lock; re-deals when none
  // can be tapped.
  double playPair(const Json& state) {
    const Json& board = state["board"];
    if (board["touchLocked"].asBool() || board["cardsLeft"].asInt() == 0) {
      return wait(1.0);
    }
    const std::vector<Card> cards = cardsOf(state);
    const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
    if (!pair) {
      tap(boxOf(board["buttons"]["shuffleButton"]["box"]).centre());
      return wait(1.0);
    }
    // The first pick changes no other card, so the second tap point still holds.
    for (const Card& card : {pair->first, pair->second}) {
      if (const std::optional<Point> point = tapPointOf(cards, card)) {
        tap(*point);
      }
    }
    return wait(1.0);
  }

  SimSession& sim_;
  std::mt19937 random_;
  std::uint32_t seed_;
  std::vector<std::string> events_;
  bool playing_ = false;
};

TEST(Soak, RandomTouchesOnEveryScreenForASimulatedHourBreakNoRule) {
  const double simulated = envNumber("VELMORA_SOAK_SECONDS", 3600);
  const auto seed = static_cast<std::uint32_t>(envNumber("VELMORA_SOAK_SEED", 20261222));
  SimSession sim(seed);
  Soaker soak(sim, seed);
  Coverage coverage;
  ASSERT_EQ(soak.send("launch"), "ok");
  Json now = sim.state();
  CoinWatch coins(now);
  double elapsed = 0;
  long events = 0;
  while (elapsed < simulated) {
    elapsed += soak.step(now);
    ++events;
    now = sim.state();
    ASSERT_TRUE(sim.isRunning()) << "velmora-sim ended\n" << soak.replay();
    coverage.note(now);
    const int before = coins.balance();
    std::vector<std::string> faults = invariantFaults(now);
    if (std::string coinFault = coins.look(now); !coinFault.empty()) {
      faults.push_back(std::move(coinFault));
    }
    // Only a finished video pays 20.
    if (coins.balance() == before + 20) {
      coverage.noteVideoReward();
    }
    if (!faults.empty()) {
      std::string all;
      for (const std::string& fault : faults) {
        all += "  " + fault + "\n";
      }
      FAIL() << "after " << events << " events (" << elapsed << " s simulated):\n" << all << soak.replay();
    }
  }
  std::printf("soak: %ld events over %.0f simulated seconds, seed %u\nstates showing each place: %s\n",
              events, elapsed, seed, coverage.summary().c_str());
  // A run of an hour or more must have gone everywhere; a shorter one may not have.
  if (simulated >= 3600) {
    for (const std::string& place : coverage.missing()) {
      ADD_FAILURE() << "the soak never reached " << place << " (seed " << seed << ")";
    }
  }
}

}  // namespace
}  // namespace e2e
