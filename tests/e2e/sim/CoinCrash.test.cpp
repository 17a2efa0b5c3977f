// The coin balance survives the program dying at any moment: velmora-sim earns coins by finishing
// levels and spends them on hints, and is killed with SIGKILL at random moments, most of them while
// a balance change is being stored. After each kill the stored balance must be one the game stored
// and the next launch must start normally on it. A data folder that cannot take the settings file
// (a full disk) is reported once while the game plays on, and the first store that can be written
// keeps the balance.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SettingsStore.hpp"
#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kHintCost = 100;
constexpr int kArcadeReward = 300;

// A fresh folder, removed at the end.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmora-coins-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~DataFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The balance in the stored settings file; nullopt (with a failed check) if the file is missing or
// damaged.
std::optional<int> storedBalance(const fs::path& folder) {
  std::ifstream file(folder / "settings.txt", std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "no settings file in " << folder;
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string reason;
  const auto values = engine::SettingsStore::parse(text.str(), reason);
  if (!values) {
    ADD_FAILURE() << "the settings file is damaged: " << reason;
    return std::nullopt;
  }
  const auto coins = values->find("TotaleCoins");
  return coins == values->end() ? 0 : coins->second.value;
}

bool hasDamagedCopy(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find("corrupt") != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool logMentions(const Json& state, const std::string& text) {
  const Json& log = state["log"];
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].asString().find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

int countLogLines(const Json& state, const std::string& text) {
  int count = 0;
  const Json& log = state["log"];
  for (std::size_t i = 0; i < log.size(); ++i) {
    count += log[i].asString().find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

Point hintButton(const Json& state) {
  return boxOf(state["board"]["buttons"]["hintButton"]["box"]).centre();
}

std::string tapLine(Point p) {
  char line[96];
  std::snprintf(line, sizeof line, "tap %.3f %.3f", p.x, p.y);
  return line;
}

// One run of the program until it is killed: launches, checks the start, plays and buys hints for a
// random number of steps, then starts one more step (mostly a balance change) and kills the program
// a random few microseconds later. Returns the balances the stored file may hold now.
std::vector<int> runUntilKilled(const fs::path& folder, std::uint32_t seed, std::mt19937& random,
                                std::optional<int> expectedStart) {
  SimSession sim(seed, {"--data", folder.string()});
  sim.expectOk("launch");
  Json now = sim.state();
  const int start = now["settings"]["TotaleCoins"].asInt();
  if (expectedStart) {
    EXPECT_EQ(start, *expectedStart) << "a launch after a kill starts on the stored balance";
  }
  EXPECT_TRUE(now["settings"]["ForFirstTime"].asBool()) << "a launch after a kill is not a first run";
  EXPECT_FALSE(logMentions(now, "settings")) << "the stored settings read back cleanly";
  now = sim.openLevel(43);
  int balance = now["settings"]["TotaleCoins"].asInt();
  EXPECT_EQ(balance, start);

  // Most runs are short; one in five plays on to the end of the level, so rewards get interrupted too.
  const int steps = std::uniform_int_distribution<int>(0, random() % 5 == 0 ? 45 : 6)(random);
  for (int step = 0; step < steps; ++step) {
    const Json& board = now["board"];
    if (board["cardsLeft"].asInt() == 0) {
      now = sim.openLevel(43);
      continue;
    }
    if (balance >= kHintCost && random() % 6 == 0) {
      const Point hint = hintButton(now);
      sim.tap(hint.x, hint.y);
      sim.wait(0.3);
      now = sim.state();
      const int after = now["settings"]["TotaleCoins"].asInt();
      EXPECT_TRUE(after == balance || after == balance - kHintCost) << "a hint costs 100 or nothing";
      balance = after;
      continue;
    }
    const std::vector<Card> cards = cardsOf(now);
    const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
    if (!pair) {
      ADD_FAILURE() << "no free matching pair with " << board["cardsLeft"].asInt() << " cards left";
      break;
    }
    tapCard(sim, cards, pair->first);
    tapCard(sim, cards, pair->second);
    sim.wait(1.0);
    now = sim.state();
    // The level ends with its last pair, or earlier when the last cards lie on one another.
    const bool finished = now["board"]["cardsLeft"].asInt() == 0;
    EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), balance + (finished ? kArcadeReward : 0))
        << (finished ? "a finished level pays 300 a second later" : "taking a pair changes no coins");
    balance = now["settings"]["TotaleCoins"].asInt();
  }

  // The step the kill interrupts.
  std::vector<int> allowed{balance};
  bool finishing = false;
  if (now["board"]["cardsLeft"].asInt() <= 4) {
    const std::vector<Card> cards = cardsOf(now);
    if (const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards)) {
      tapCard(sim, cards, pair->first);
      tapCard(sim, cards, pair->second);
      finishing = sim.state()["board"]["cardsLeft"].asInt() == 0;
    }
  }
  if (finishing) {
    sim.sendWithoutAnswer("wait 1.0");
    allowed.push_back(balance + kArcadeReward);
  } else if (balance >= kHintCost && random() % 4 != 0) {
    sim.sendWithoutAnswer(tapLine(hintButton(now)));
    allowed.push_back(balance - kHintCost);
  } else {
    sim.sendWithoutAnswer("wait 0.5");
  }
  usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
  sim.kill();
  return allowed;
}

TEST(CoinCrash, EveryKillLeavesAStoredBalanceAndTheNextLaunchStartsOnIt) {
  DataFolder folder;
  ASSERT_FALSE(folder.path().empty());
  {
    // A first run stores the first balance.
    SimSession probe(1, {"--data", folder.path().string()});
    probe.expectOk("launch");
    ASSERT_TRUE(cardsHaveSizes(probe.openLevel(43)))
        << "cards and buttons have their pictures' sizes, so taps hit them";
  }
  std::optional<int> stored = storedBalance(folder.path());
  ASSERT_TRUE(stored.has_value());
  std::mt19937 random(20261222);
  // At least 30 kills however slow the machine (a sanitizer build, a busy one), and more while
  // 25 s allow.
  constexpr int kFewestKills = 30;
  const auto began = std::chrono::steady_clock::now();
  int kills = 0;
  int changesCaught = 0;
  int previous = *stored;
  for (; kills < 250 &&
         (kills < kFewestKills || std::chrono::steady_clock::now() - began < std::chrono::seconds(25));
       ++kills) {
    const std::vector<int> allowed =
        runUntilKilled(folder.path(), 100 + static_cast<std::uint32_t>(kills), random, stored);
    stored = storedBalance(folder.path());
    ASSERT_TRUE(stored.has_value()) << "after kill " << kills;
    ASSERT_TRUE(std::find(allowed.begin(), allowed.end(), *stored) != allowed.end())
        << "after kill " << kills << " the file holds " << *stored << ", a balance the game never stored";
    ASSERT_GE(*stored, 0);
    ASSERT_FALSE(hasDamagedCopy(folder.path())) << "no settings file was ever found damaged";
    changesCaught += *stored != previous ? 1 : 0;
    previous = *stored;
    if (HasFailure()) {
      break;
    }
  }
  EXPECT_GE(kills, kFewestKills) << "enough kills (" << kills << " before the first failure)";
  EXPECT_GT(changesCaught, 0) << "some kills came after a stored change";
  // One last launch runs to a clean end on the surviving balance.
  SimSession last(7, {"--data", folder.path().string()});
  last.expectOk("launch");
  EXPECT_EQ(last.state()["settings"]["TotaleCoins"].asInt(), *stored);
  std::printf("%d kills, %d of them after a stored change\n", kills, changesCaught);
}

// A data folder refuses the settings file for a while as a full disk would, with no root needed:
// the running program's file size limit is lowered to nothing (its writes fail with EFBIG; it was
// started with SIGXFSZ ignored, as that signal comes with them).
class UnwritableData : public ::testing::Test {
 protected:
  void refuse(pid_t program) {
    ASSERT_EQ(prlimit(program, RLIMIT_FSIZE, nullptr, &saved_), 0) << std::strerror(errno);
    rlimit none = saved_;
    none.rlim_cur = 0;
    ASSERT_EQ(prlimit(program, RLIMIT_FSIZE, &none, nullptr), 0) << std::strerror(errno);
  }
  void allow(pid_t program) {
    ASSERT_EQ(prlimit(program, RLIMIT_FSIZE, &saved_, nullptr), 0) << std::strerror(errno);
  }

 private:
  rlimit saved_{};
};

TEST_F(UnwritableData, AFullDiskIsReportedOnceAndTheNextPossibleStoreKeepsTheBalance) {
  DataFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // The program keeps the ignored signal through its start.
  void (*const previous)(int) = signal(SIGXFSZ, SIG_IGN);
  SimSession sim(5, {"--data", folder.path().string()});
  signal(SIGXFSZ, previous);
  sim.expectOk("launch");
  Json now = sim.openLevel(43);
  ASSERT_TRUE(cardsHaveSizes(now)) << "cards and buttons have their pictures' sizes, so taps hit them";
  ASSERT_EQ(now["settings"]["TotaleCoins"].asInt(), 100);
  // Earn 300 by finishing the level, with the store refused.
  refuse(sim.pid());
  now = playUntilPairsLeft(sim, 1);
  std::vector<Card> cards = cardsOf(now);
  const std::optional<std::pair<Card, Card>> last = freeMatchingPair(cards);
  ASSERT_TRUE(last.has_value());
  tapCard(sim, cards, last->first);
  tapCard(sim, cards, last->second);
  sim.wait(1.0);
  now = sim.state();
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 400) << "the game plays on with the balance in memory";
  EXPECT_EQ(countLogLines(now, "Couldn't save the settings"), 1) << "the failure is logged";
  EXPECT_TRUE(logMentions(now, "File too large")) << "the log says why";
  EXPECT_EQ(storedBalance(folder.path()), 100) << "the stored copy is the old one, unharmed";

  // Spend 100 while it is still refused: no second log line.
  now = sim.openLevel(43);
  Point hint = hintButton(now);
  sim.tap(hint.x, hint.y);
  sim.wait(0.3);
  now = sim.state();
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 300);
  EXPECT_EQ(countLogLines(now, "Couldn't save the settings"), 0)
      << "the failure is logged once, not per store";
  EXPECT_EQ(storedBalance(folder.path()), 100);

  // Allowed again: the next store writes the balance held in memory.
  allow(sim.pid());
  sim.wait(1.0);
  hint = hintButton(sim.state());
  sim.tap(hint.x, hint.y);
  sim.wait(0.3);
  now = sim.state();
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 200);
  EXPECT_EQ(storedBalance(folder.path()), 200) << "the first store that can be written keeps the balance";
  EXPECT_TRUE(logMentions(now, "Saved the settings")) << "the recovery is logged";
  sim.expectOk("relaunch");
  EXPECT_EQ(sim.state()["settings"]["TotaleCoins"].asInt(), 200);
}

}  // namespace
}  // namespace e2e
