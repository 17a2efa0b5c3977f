// The level select's row of pages through velmora-sim: turning a page and turning straight back,
// at any gap, leaves the row on the page shown.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

// Taps two page buttons of the level select a short gap apart and checks where the row of pages
// comes to rest. Each case goes from the title to its start page, makes the first press, confirms
// the slide is still running, then presses again. After a second the page number, the running
// actions and the row's x position must all agree.
constexpr double kPageWidth = 1024.0;

// Reads the button's box afresh on each call; the level select must be the running screen.
void tapButton(SimSession& sim, const std::string& name) {
  const Point at = boxOf(sim.state()["screen"]["LevelScreen"][name]["box"]).centre();
  sim.tap(at.x, at.y);
}

struct TwoPresses {
  const char* name;
  int startPage;
  const char* first;
  const char* second;
  double gap;  // seconds between the two taps
  int endPage;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const TwoPresses& presses, std::ostream* out) {
  *out << presses.name;
}

class LevelPages : public ::testing::TestWithParam<TwoPresses> {};

TEST_P(LevelPages, TwoPressesInQuickSuccessionLeaveTheRowOnItsPage) {
  const TwoPresses& presses = GetParam();
  SimSession sim(29);
  sim.expectOk("launch");
  const Point play = boxOf(sim.state()["screen"]["MainScreen"]["playButton"]["box"]).centre();
  sim.tap(play.x, play.y);
  sim.wait(1.6);
  ASSERT_EQ(sim.state()["scene"].asString(), "LevelScreen");
  // Start page 1 needs no taps, page 3 needs two; the wait lets each slide finish before the next.
  for (int page = 1; page < presses.startPage; ++page) {
    tapButton(sim, "nextPageButton");
    sim.wait(1.0);
  }
  ASSERT_EQ(sim.state()["screen"]["LevelScreen"]["page"].asInt(), presses.startPage);

  tapButton(sim, presses.first);
  // The gap must be shorter than the slide, or the check for one running action fails.
  sim.wait(presses.gap);
  Json now = sim.state();
  ASSERT_EQ(now["screen"]["LevelScreen"]["pageLayer"]["actions"].asInt(), 1)
      << "the first page turn still slides when the second press comes";
  tapButton(sim, presses.second);
  sim.wait(1.0);
  now = sim.state();
  const Json& levels = now["screen"]["LevelScreen"];
  EXPECT_EQ(levels["page"].asInt(), presses.endPage) << "both presses turned a page";
  EXPECT_EQ(levels["pageLayer"]["actions"].asInt(), 0) << "the row has stopped";
  // Page 1 stands at x = 0 and page 3 at -(3 - 1) * 1024 = -2048.
  EXPECT_NEAR(levels["pageLayer"]["position"][0].asNumber(), -(presses.endPage - 1) * kPageWidth, 0.01)
      << "the row stands at its page's place, not part-way";
}

// Each case turns one page and straight back, so endPage equals startPage.
const TwoPresses kPresses[] = {
    {"NextThenPreviousAtOnce", 1, "nextPageButton", "prevPageButton", 0.01, 1},
    {"NextThenPreviousAfterATenth", 1, "nextPageButton", "prevPageButton", 0.1, 1},
    {"NextThenPreviousAfterAFifth", 1, "nextPageButton", "prevPageButton", 0.2, 1},
    {"NextThenPreviousNearTheEnd", 1, "nextPageButton", "prevPageButton", 0.3, 1},
    {"PreviousThenNextFromPageThree", 3, "prevPageButton", "nextPageButton", 0.15, 3},
};

INSTANTIATE_TEST_SUITE_P(Gaps, LevelPages, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<TwoPresses>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
