// The driver's touch, level and screenshot commands and its board state, in process.
#include <gtest/gtest.h>

#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Layer.hpp"
#include "engine/Node.hpp"
#include "gamestate/NodeBox.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TextMatch.hpp"

namespace {

using testing_support::contains;

// Counts overlapping matches too, because the search resumes one character after the start of the
// last match: "aa" occurs twice in "aaa".
int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The value of the state's "board" key, as text.
std::string boardOf(const std::string& state) {
  // The result runs from the key to the end of the state, so it also holds any keys that follow
  // the board. It is empty if the key is missing.
  const std::size_t at = state.find("\"board\":");
  return at == std::string::npos ? std::string() : state.substr(at);
}

class SimBoardCommandsTest : public ::testing::Test {
 protected:
  std::string run(const std::string& line) {
    // A blank line gives no answer, which fails the test here, so this helper is for lines that
    // hold a command.
    const std::optional<std::string> answer = driver.handleLine(line);
    EXPECT_TRUE(answer.has_value()) << line;
    return answer.value_or("");
  }

  // Has to stay above the driver: members are initialised in order and the driver's initialiser
  // reads data.path(). Destruction runs the other way, so the driver is gone before its folder.
  testing_support::TempFolder data;
  // The 3 is the seed that decides the deal. The callback supplies captured standard output, of
  // which these tests have none.
  sim::Driver driver{{data.path(), data.path() + "no-assets", 3}, [] { return std::string(); }};
};

TEST_F(SimBoardCommandsTest, BadTouchLevelAndScreenshotCommandsChangeNothing) {
  struct Case {
    const char* line;
    const char* answer;
  };
  // These lines are well formed, so the missing launch is the only reason to refuse them.
  const Case beforeLaunch[] = {
      {"tap 1 2", "error: not launched"},
      {"open-level 1", "error: not launched"},
      {"screenshot a.png", "error: not launched"},
  };
  for (const Case& c : beforeLaunch) {
    EXPECT_EQ(run(c.line), c.answer) << c.line;
  }
  ASSERT_EQ(run("launch"), "ok");
  // The rows run in order and share the finger's state: "down 3 4" is what makes the next "down"
  // and "tap" fail, and the first "up 5 5" is what makes the second one fail. The window is 1280
  // wide, so 1279 is the last valid X. A Y of -1 already fails the argument's own range, before
  // the window is considered.
  const Case launched[] = {
      {"tap 1280 10", "error: (1280, 10) lies outside the 1280 x 768 window"},
      {"tap 10 -1", "error: Y must be a number from 0 to 16384, not \"-1\""},
      {"tap 10", "error: wrong number of arguments: tap X Y"},
      {"move 3 4", "error: no finger is down (down X Y puts it down)"},
      {"up 3 4", "error: no finger is down (down X Y puts it down)"},
      {"down 3 4", "ok"},
      {"down 5 5", "error: the finger is already down (up X Y lifts it)"},
      {"tap 5 5", "error: the finger is down (up X Y lifts it first)"},
      {"move 5 5", "ok"},
      {"up 5 5", "ok"},
      {"up 5 5", "error: no finger is down (down X Y puts it down)"},
      {"open-level", "error: wrong number of arguments: open-level N [timer]"},
      {"open-level 3 fast", "error: MODE must be one of timer, not \"fast\""},
      {"open-level -1", "error: N must be a whole number from 0 to 9999, not \"-1\""},
      {"screenshot shot.jpg", "error: the file name must end in .png, not \"shot.jpg\""},
  };
  for (const Case& c : launched) {
    EXPECT_EQ(run(c.line), c.answer) << c.line;
  }
  EXPECT_TRUE(contains(run("state"), "\"scene\":\"MainScreen\"")) << "no bad command opened a board";
  // A relaunch lifts a finger that was down in the previous run.
  ASSERT_EQ(run("down 3 4"), "ok");
  ASSERT_EQ(run("relaunch"), "ok");
  EXPECT_EQ(run("up 3 4"), "error: no finger is down (down X Y puts it down)");
}

TEST_F(SimBoardCommandsTest, OpenLevelBuildsABoardThatStateShows) {
  ASSERT_EQ(run("launch"), "ok");
  EXPECT_TRUE(contains(run("state"), "\"board\":null")) << "no board before open-level";
  ASSERT_EQ(run("open-level 43 timer"), "ok");
  const std::string timer = run("state");
  EXPECT_TRUE(contains(timer, "\"scene\":\"PlayAreaScene\"")) << "the board runs at once, without a frame";
  // The comma closes the number, so 43 cannot match the start of 430.
  EXPECT_TRUE(contains(timer, "\"WhichLevel\":43,")) << timer.substr(0, 400);
  EXPECT_TRUE(contains(timer, "\"IsTimerMode\":true,"));
  const std::string board = boardOf(timer);
  EXPECT_TRUE(contains(
      board,
      "\"cardsLeft\":72,\"touchLocked\":false,\"paused\":false,\"pickCount\":0,\"firstPick\":[0,0,0],"
      "\"secondPick\":[0,0,0],\"shuffleRetries\":0,\"timerStopped\":false,"
      "\"clock\":\"00:00\",\"coinLabel\":\"100\",\"cards\":["))
      << board.substr(0, 400);
  // The two counts have to agree with cardsLeft above: 72 cards listed, and all 72 still in the
  // grid.
  EXPECT_EQ(count(board, "{\"layer\":"), 72) << "one object per dealt cell";
  EXPECT_EQ(count(board, "\"inGrid\":1,"), 72);
  for (const char* button : {"shuffleButton", "hintButton", "helpButton", "menuButton", "pauseButton"}) {
    EXPECT_TRUE(contains(board, std::string("\"") + button + "\":{\"opacity\":255,\"box\":[")) << button;
  }
  run("wait 1");
  const std::string helped = run("state");
  EXPECT_TRUE(contains(helped, "\"clock\":\"00:00\"")) << "the run's first board waits under its help popup";
  EXPECT_TRUE(contains(helped, "\"popups\":[\"HintPopup\"]"));
  // Only the run's first board waits under the help popup, so on this second one the same
  // one-second wait moves the clock.
  ASSERT_EQ(run("open-level 43 timer"), "ok");
  run("wait 1");
  EXPECT_TRUE(contains(run("state"), "\"clock\":\"00:01\"")) << "the timer-mode clock runs";

  ASSERT_EQ(run("open-level 1"), "ok");
  const std::string arcade = run("state");
  EXPECT_TRUE(contains(arcade, "\"IsTimerMode\":false,"));
  EXPECT_TRUE(contains(boardOf(arcade), "\"cardsLeft\":140,"));
}

TEST_F(SimBoardCommandsTest, ATapReachesTheBoardInItsOwnCoordinates) {
  ASSERT_EQ(run("launch"), "ok");
  ASSERT_EQ(run("open-level 0"), "ok");
  // Takes what was logged so far, so the state read below reports only what the taps add.
  run("state");
  // The window's centre is the design area's centre, which the board's squeeze leaves in place;
  // a quarter of the window in is 0.8 x 256 design units left of it, which the squeeze undoes.
  ASSERT_EQ(run("tap 640 384"), "ok");
  // Pixel 320 of 1280 is design x 256, which is 256 left of the centre at 512. Undoing the 0.8
  // squeeze gives 256 / 0.8 = 320, and 512 - 320 = 192. Window y counts down and board y counts
  // up, so 192 becomes 768 - 192 = 576.
  ASSERT_EQ(run("tap 320 192"), "ok");
  const std::string state = run("state");
  EXPECT_TRUE(contains(state, "\"x=512.000000  y=384.000000\",\"x=192.000000  y=576.000000\"")) << state;
}

TEST(SimBoardSeed, OneSeedDealsTheSameBoardInEveryRun) {
  // Each call has its own data folder and driver, so no saved settings pass from one deal to the
  // next and only the seed differs.
  auto boardFor = [](std::uint32_t seed) {
    testing_support::TempFolder data;
    sim::Driver driver{{data.path(), data.path() + "no-assets", seed}, [] { return std::string(); }};
    driver.handleLine("launch");
    driver.handleLine("open-level 44");
    return boardOf(driver.handleLine("state").value_or(""));
  };
  // boardFor() already returns the board part, which starts with the key, so this second boardOf()
  // finds it at 0 and changes nothing.
  const std::string first = boardOf(boardFor(8));
  // Without this check, two states that lack a board would compare equal and pass.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(boardFor(8), first) << "the faces and their shuffle follow the seed";
  // Guards against a seed that is ignored, which the comparison of two equal seeds cannot notice.
  EXPECT_NE(boardFor(9), first);
}

TEST_F(SimBoardCommandsTest, BoxesAreInWindowPixelsAfterEveryTransform) {
  ASSERT_EQ(run("launch"), "ok");  // a 1280 x 768 window over the 1024 x 768 design area
  engine::Node* layer = engine::Node::create();
  engine::Node* card = engine::Node::create();
  layer->addChild(card);
  layer->setScaleX(0.8f);  // about the origin: design x shrinks by 0.8
  card->setAnchorPoint({0.5f, 0.5f});
  // The card's scale of 0.5 makes this 30 x 45 design units. Across, the layer's 0.8 and the
  // window's 1280 / 1024 = 1.25 cancel out, so the width stays 30; the height is not scaled
  // further.
  card->setContentSize({60.0f, 90.0f});
  card->setPosition(100.0f, 668.0f);
  card->setScale(0.5f);
  const engine::Rect box = gamestate::windowBox(*card);
  // Centre at design (80, 668), window (100, 100); 30 x 45 design units, 0.8 x 1.25 and 1 wide.
  EXPECT_FLOAT_EQ(box.origin.x, 100.0f - 15.0f);
  EXPECT_FLOAT_EQ(box.origin.y, 100.0f - 22.5f);
  EXPECT_FLOAT_EQ(box.size.width, 30.0f);
  EXPECT_FLOAT_EQ(box.size.height, 45.0f);
  // Taken apart before the frame ends, as the scene graph would.
  layer->removeAllChildren();
}

}  // namespace
