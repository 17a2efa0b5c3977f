// The random-touch soak: random taps, drags, waits, trips to the background and new boards, for a
// simulated time (VELMORA_SOAK_SECONDS, default one hour), with the board's rules and the coin
// balance checked after every event. A failure prints the seed and the last 50 events, which are
// velmora-sim commands: saved to a file, `velmora-sim --seed SEED FILE` replays them.
//
//   VELMORA_SOAK_SECONDS=86400 VELMORA_SOAK_SEED=7 sim_e2e_tests --gtest_filter='Soak.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

  // A point somewhere useful: mostly on a card or a button, sometimes anywhere in the window.
  Point target(const Json& state) {
    const Json& board = state["board"];
    if (!board.isNull() && pick(10) < 6 && board["cards"].size() > 0) {
      const Json& card =
          board["cards"][static_cast<std::size_t>(pick(static_cast<int>(board["cards"].size())))];
      const Box box = boxOf(card["box"]);
      return {box.left + uniform(0, box.width), box.top + uniform(0, box.height)};
    }
    if (!board.isNull() && pick(10) < 5) {
      static const char* const kButtons[] = {"shuffleButton", "hintButton", "helpButton", "menuButton",
                                             "pauseButton"};
      const Box box = boxOf(board["buttons"][kButtons[pick(5)]]["box"]);
      return box.centre();
    }
    return {uniform(0, 1280), uniform(0, 768)};
  }

  static std::string at(const char* command, Point p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.1f %.1f", command, p.x, p.y);
    return line;
  }

  // One random event; returns the simulated seconds it took.
  double step(const Json& state) {
    const int kind = pick(100);
    if (kind < 45) {
      send(at("tap", target(state)));
      return 0.0;
    }
    if (kind < 60) {
      const Point from = target(state);
      Point to = from;
      send(at("down", from));
      const int moves = 1 + pick(4);
      for (int i = 0; i < moves; ++i) {
        to = {to.x + uniform(-80, 80), to.y + uniform(-80, 80)};
        send(at("move", to));
      }
      send(at("up", to));
      return 0.0;
    }
    if (kind < 90) {
      const double seconds = pick(10) == 0 ? uniform(5, 40) : uniform(0.02, 1.5);
      char line[64];
      std::snprintf(line, sizeof line, "wait %.3f", seconds);
      send(line);
      return seconds;
    }
    if (kind < 95) {
      send("background");
      char line[64];
      const double seconds = uniform(0.1, 10);
      std::snprintf(line, sizeof line, "wait %.3f", seconds);
      send(line);
      send("foreground");
      return seconds;
    }
    // open-level is the driver's shortcut to a board; a player leaves a popup only through its own
    // buttons, which clear its flag first, so the shortcut waits until no popup is open.
    if (kind < 98 && state["popups"].size() == 0 && !popupFlagSet(state)) {
      const int level = 1 + pick(68);
      send("open-level " + std::to_string(level) + (pick(2) == 0 ? " timer" : ""));
      return 0.0;
    }
    if (kind >= 98) {
      send("relaunch");
    }
    return 0.0;
  }

  static bool popupFlagSet(const Json& state) {
    const Json& globals = state["globals"];
    return globals["IsPauseScene"].asBool() || globals["IsCoinScene"].asBool() ||
           globals["IsVictoryScene"].asBool();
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
  SimSession& sim_;
  std::mt19937 random_;
  std::uint32_t seed_;
  std::vector<std::string> events_;
};

TEST(Soak, RandomTouchesForASimulatedHourBreakNoRule) {
  const double simulated = envNumber("VELMORA_SOAK_SECONDS", 3600);
  const auto seed = static_cast<std::uint32_t>(envNumber("VELMORA_SOAK_SEED", 20261222));
  SimSession sim(seed);
  Soaker soak(sim, seed);
  ASSERT_EQ(soak.send("launch"), "ok");
  ASSERT_EQ(soak.send("open-level 1"), "ok");
  Json now = sim.state();
  CoinWatch coins(now);
  double elapsed = 0;
  long events = 0;
  while (elapsed < simulated) {
    elapsed += soak.step(now);
    ++events;
    now = sim.state();
    ASSERT_TRUE(sim.isRunning()) << "velmora-sim ended\n" << soak.replay();
    std::vector<std::string> faults = invariantFaults(now);
    if (std::string coinFault = coins.look(now); !coinFault.empty()) {
      faults.push_back(std::move(coinFault));
    }
    if (!faults.empty()) {
      std::string all;
      for (const std::string& fault : faults) {
        all += "  " + fault + "\n";
      }
      FAIL() << "after " << events << " events (" << elapsed << " s simulated):\n" << all << soak.replay();
    }
  }
  std::printf("soak: %ld events over %.0f simulated seconds, seed %u\n", events, elapsed, seed);
}

}  // namespace
}  // namespace e2e
