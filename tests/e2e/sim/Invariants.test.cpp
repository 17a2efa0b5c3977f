// The shared checks of the bot and the soak on hand-made states: each must catch the fault it is
// for, and stay quiet in the moments the game is allowed to lag (a popup on its way out, a scene
// change under way).
#include "tests/e2e/sim/Invariants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

namespace e2e {
namespace {

// One row of the table below: the parts of a state that popupFlagFaults reads, and the fault it
// should give. The paused and cardsLeft fields matter only when the scene is PlayAreaScene,
// because stateOf writes a board for no other scene.
struct PopupCase {
  const char* name;
  const char* scene;
  const char* popups;   // class names, comma separated
  const char* closing;  // those of them that have started to close
  const char* flags;    // P: IsPauseScene, C: IsCoinScene, V: IsVictoryScene
  bool paused;          // the board
  int cardsLeft;
  bool sceneChanging;
  const char* fault;  // a part of the one fault expected, or "" for none
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const PopupCase& c, std::ostream* out) {
  *out << c.name;
}

// "A,B" as the JSON array ["A","B"].
std::string jsonList(const std::string& names) {
  std::string out = "[";
  for (std::size_t start = 0; start < names.size();) {
    // find returns npos after the last name, and min turns that into the end of the string. For
    // "A,B" the steps are start 0, end 1, then start 2, end 3, and start 4 ends the loop; an empty
    // string skips the loop and gives [].
    const std::size_t end = std::min(names.find(',', start), names.size());
    out += (start > 0 ? ",\"" : "\"") + names.substr(start, end - start) + "\"";
    start = end + 1;
  }
  return out + "]";
}

// Builds the JSON text by hand. ShowHint is fixed to true so that its rule stays quiet in these
// cases; a separate test covers it.
std::string stateOf(const PopupCase& c) {
  const std::string flags = c.flags;
  auto flag = [&flags](char f) { return flags.find(f) != std::string::npos ? "true" : "false"; };
  std::ostringstream json;
  // A scene change is expressed through sceneChangeWaiting alone, with transition fixed to false,
  // so the table exercises one of the two ways popupFlagFaults recognises it.
  json << "{\"scene\":\"" << c.scene
       << "\",\"transition\":false,\"sceneChangeWaiting\":" << (c.sceneChanging ? "true" : "false")
       << ",\"popups\":" << jsonList(c.popups) << ",\"closingPopups\":" << jsonList(c.closing)
       << ",\"globals\":{\"IsPauseScene\":" << flag('P') << ",\"IsCoinScene\":" << flag('C')
       << ",\"IsVictoryScene\":" << flag('V') << ",\"ShowHint\":true}";
  // Other scenes get no board, which makes popupFlagFaults return before its board rules.
  if (std::string(c.scene) == "PlayAreaScene") {
    json << ",\"board\":{\"cardsLeft\":" << c.cardsLeft << ",\"paused\":" << (c.paused ? "true" : "false")
         << "}";
  }
  json << "}";
  return json.str();
}

class PopupFlags : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupFlags, FollowThePopupsReallyOpen) {
  const PopupCase& c = GetParam();
  const std::string text = stateOf(c);
  const std::vector<std::string> faults = popupFlagFaults(Json::parse(text));
  // An empty fault means the state must pass every rule, and the test ends here.
  if (*c.fault == '\0') {
    EXPECT_TRUE(faults.empty()) << text << "\nfirst fault: " << (faults.empty() ? "" : faults[0]);
    return;
  }
  // Exactly one fault is allowed, so a row must break a single rule and keep the others. The check
  // is fatal because faults[0] is read next.
  ASSERT_EQ(faults.size(), 1u) << text;
  EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
}

// Every row has to be consistent apart from the point it tests. PauseUpFlagClear, for example,
// sets paused to true, otherwise the rule that an open pause popup pauses the board would add a
// second fault. In ASecondCoinPopupWhileTheFirstShrinks two popups are open and one is closing,
// which leaves one up and breaks nothing.
const PopupCase kPopupCases[] = {
    {"PlainBoard", "PlayAreaScene", "", "", "", false, 40, false, ""},
    {"PauseUp", "PlayAreaScene", "PauseScene", "", "P", true, 40, false, ""},
    {"PauseUpFlagClear", "PlayAreaScene", "PauseScene", "", "", true, 40, false, "IsPauseScene is clear"},
    {"PauseClosing", "PlayAreaScene", "PauseScene", "PauseScene", "", false, 40, false, ""},
    {"PauseFlagWithoutPopup", "PlayAreaScene", "", "", "P", false, 40, false, "no pause popup"},
    {"PauseFlagWhileClosing", "PlayAreaScene", "PauseScene", "PauseScene", "P", true, 40, false,
     "pause popup is closing"},
    {"PauseRetryStartsANewBoard", "PlayAreaScene", "PauseScene", "", "", true, 40, true, ""},
    {"CoinClosedButFlagUntilItShrinks", "PlayAreaScene", "CoinScene", "CoinScene", "C", false, 40, false, ""},
    {"CoinFlagWithoutPopup", "PlayAreaScene", "", "", "C", false, 40, false, "no coin popup"},
    {"CoinUpFlagClear", "PlayAreaScene", "CoinScene", "", "", true, 40, false, "IsCoinScene is clear"},
    {"LevelCompleteUp", "PlayAreaScene", "GameOverScene", "", "V", false, 0, false, ""},
    {"LevelCompleteFlagClear", "PlayAreaScene", "GameOverScene", "", "", false, 0, false,
     "IsVictoryScene is clear"},
    {"LevelCompleteRetryChangesTheScene", "PlayAreaScene", "GameOverScene", "", "", false, 0, true, ""},
    {"TheSecondBeforeLevelComplete", "PlayAreaScene", "", "", "V", false, 0, false, ""},
    {"VictoryWithCardsLeft", "PlayAreaScene", "", "", "V", false, 12, false, "12 cards left"},
    {"VictoryKeptAfterTheLastLevel", "LevelScreen", "", "", "V", false, 0, false, ""},
    {"HelpUpBoardRunning", "PlayAreaScene", "HintPopup", "", "", false, 40, false, "not paused"},
    {"HelpClosingBoardStillPaused", "PlayAreaScene", "HintPopup", "HintPopup", "", true, 40, false, ""},
    {"PausedWithoutAPopup", "PlayAreaScene", "", "", "", true, 40, false, "paused with no"},
    {"TwoPausePopups", "PlayAreaScene", "PauseScene,PauseScene", "", "P", true, 40, false,
     "2 PauseScene popups are up"},
    {"ASecondCoinPopupWhileTheFirstShrinks", "PlayAreaScene", "CoinScene,CoinScene", "CoinScene", "C", true,
     40, false, ""},
    {"PopupOverTheLevelSelect", "LevelScreen", "HintPopup", "", "", false, 0, false, "over LevelScreen"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(States, PopupFlags, ::testing::ValuesIn(kPopupCases),
                         [](const ::testing::TestParamInfo<PopupCase>& info) { return info.param.name; });

TEST(PopupFlags, ABoardWithoutShowHintIsAFault) {
  // The other flags and the pause state are left out, so getting a single fault relies on absent
  // values reading as false.
  const Json state = Json::parse(
      R"({"scene":"PlayAreaScene","popups":[],"globals":{"ShowHint":false},"board":{"cardsLeft":2}})");
  const std::vector<std::string> faults = popupFlagFaults(state);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("ShowHint"), std::string::npos) << faults[0];
}

// Holds just the two values CoinWatch reads, the balance and the mode.
Json coinState(int coins, bool timer) {
  return Json::parse("{\"settings\":{\"TotaleCoins\":" + std::to_string(coins) +
                     "},\"globals\":{\"IsTimerMode\":" + (timer ? "true" : "false") + "}}");
}

TEST(CoinWatch, AcceptsOnlyTheListedChangesInTheModeOfThePreviousState) {
  struct Case {
    bool timer;
    int change;
    bool listed;
  };
  // The rejected changes lie close to permitted ones: -200 is two hints at once, 40 is two videos,
  // 500 is a timer reward in arcade mode, and 301 and 1500 match no entry of the timer list. The
  // accepted 375 and 166 are 1500 / 4 and 1500 / 9 rounded down.
  const Case cases[] = {
      {false, 0, true},     {false, -100, true}, {false, 20, true},   {false, 300, true}, {false, 500, false},
      {false, -200, false}, {false, 40, false},  {true, 500, true},   {true, 375, true},  {true, 166, true},
      {true, 100, true},    {true, 301, false},  {true, 1500, false}, {true, 450, false},
  };
  for (const Case& c : cases) {
    // Each case gets a new watch starting at 1000, so no balance or mode carries over from the
    // case before.
    CoinWatch watch(coinState(1000, c.timer));
    // The new state is in the other mode: the reward follows the level just played.
    const std::string fault = watch.look(coinState(1000 + c.change, !c.timer));
    EXPECT_EQ(fault.empty(), c.listed)
        << (c.timer ? "timer" : "arcade") << " mode, a change of " << c.change << ": " << fault;
    // The new balance is remembered even when the change was a fault.
    EXPECT_EQ(watch.balance(), 1000 + c.change);
  }
}

TEST(CoinWatch, ANegativeBalanceIsAFaultOnEveryScreen) {
  // A state with no board and no popups leaves the other rules nothing to report, so the single
  // fault must come from the balance check in invariantFaults.
  const Json title = Json::parse(R"({"scene":"MainScreen","settings":{"TotaleCoins":-20}})");
  const std::vector<std::string> faults = invariantFaults(title);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("negative"), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace e2e
