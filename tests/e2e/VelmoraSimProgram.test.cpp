// The velmora-sim program itself on a script: from the title screen to a board and its help popup,
// tapping window pixels as a bug report or a replay would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Json.hpp"
#include "tests/support/SimProgram.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::Json;

// Runs velmora-sim on a script; its answer lines.
std::vector<std::string> runScript(const std::string& script, const std::string& data) {
  const testing_support::SimRun run = testing_support::runToEnd(
      VELMORA_SIM_PATH, {"--seed", "11", "--data", data, "--assets", VELMORA_TEST_ASSETS, script});
  EXPECT_EQ(run.status, 0);
  return run.lines;
}

TEST(VelmoraSimProgram, FromTheTitleScreenToTheFirstBoardAndItsHelp) {
  testing_support::TempFolder data;
  // In a 1280 x 768 window: the play button's centre, then level 1 on page 1, then the help
  // popup's close button.
  const std::string script = data.write("script.txt",
                                        "launch\n"
                                        "tap 640 474\n"
                                        "wait 1.1\n"
                                        "state\n"
                                        "tap 448 247\n"
                                        "wait 0.8\n"
                                        "state\n"
                                        "tap 640 635\n"
                                        "wait 0.3\n"
                                        "key escape\n"
                                        "state\n"
                                        "quit\n");
  const std::vector<std::string> lines = runScript(script, data.path() + "run");
  ASSERT_EQ(lines.size(), 12u);
  const Json levels = Json::parse(lines[3]);
  EXPECT_EQ(levels["scene"].asString(), "LevelScreen");
  EXPECT_EQ(levels["screen"]["LevelScreen"]["page"].asInt(), 1);
  const Json board = Json::parse(lines[6]);
  EXPECT_EQ(board["scene"].asString(), "PlayAreaScene");
  EXPECT_EQ(board["globals"]["WhichLevel"].asInt(), 1);
  EXPECT_EQ(board["popups"].strings(), std::vector<std::string>{"HintPopup"});
  EXPECT_EQ(board["screen"]["HintPopup"]["closeButton"]["picture"].asString(), "btn_close.png");
  const Json closed = Json::parse(lines[10]);
  EXPECT_TRUE(closed["popups"].strings().empty()) << lines[10];
  EXPECT_EQ(closed["scene"].asString(), "PlayAreaScene") << "the board ignores the back key";
  EXPECT_FALSE(closed["ended"].asBool());
}

}  // namespace
