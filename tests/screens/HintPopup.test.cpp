/*
 * Tests the help popup, both when the first board of a run opens it unasked and when the help
 * button does. While it is open the board is paused and ignores touches; closing shrinks it for
 * 0.2 s before the board resumes.
 */
#include "screens/HintPopup.hpp"

#include "tests/support/GameFixture.hpp"

namespace {

using HelpPopup = GameFixture;

TEST_F(HelpPopup, TheFirstBoardOfARunOpensItByItselfAndTheSecondDoesNot) {
  openLevel(1, true, /*helpSeen=*/false);
  EXPECT_TRUE(ShowHint);
  frames(4);  // 0.1 s after the board was built, less one frame
  EXPECT_EQ(popup<HintPopup>(), nullptr);
  frames(1);
  HintPopup* help = popup<HintPopup>();
  ASSERT_NE(help, nullptr) << "0.1 s after the first board is built";
  EXPECT_EQ(help->getTag(), 5000);
  EXPECT_EQ(help->getLocalZOrder(), 9999);
  EXPECT_TRUE(board()->isPaused());
  advance(5.0);
  EXPECT_EQ(clock(), "00:00") << "the clock waits for the help to close";

  // The help is again not marked as seen, so only the memory that this run has shown it can hold
  // it back.
  openLevel(2, false, /*helpSeen=*/false);
  advance(1.0);
  EXPECT_EQ(popup<HintPopup>(), nullptr) << "once per run";
}

TEST_F(HelpPopup, CloseShrinksItAndTheBoardTakesTouchesAgainAfterAFifthOfASecond) {
  openLevel(5, false);
  happened();
  tapNode(board()->helpButton);
  HintPopup* help = popup<HintPopup>();
  ASSERT_NE(help, nullptr);
  const Happened opened = happened();
  EXPECT_EQ(opened.screens, std::vector<std::string>{"Velmora : HintPopup"});
  EXPECT_EQ(opened.sounds, std::vector<std::string>{"btn.mp3"});
  EXPECT_FALSE(IsPauseScene || IsCoinScene || IsVictoryScene) << "help sets no flag";

  tapNode(help->closeButton);
  // The second tap must not start another shrink or play another click.
  EXPECT_EQ(help->getNumberOfRunningActions(), 1) << "it starts shrinking at once";
  tapNode(help->closeButton);
  EXPECT_EQ(happened().sounds, std::vector<std::string>{"btn.mp3"}) << "the second close tap does nothing";
  tapNode(board()->hintButton);
  EXPECT_TRUE(happened().sounds.empty()) << "the board ignores touches while help is there";
  // The shrink takes 12 frames at 60 a second, so after 11 the popup is still there and the board
  // still paused.
  frames(11);
  ASSERT_EQ(popup<HintPopup>(), help);
  EXPECT_TRUE(board()->isPaused());
  frames(1);
  EXPECT_EQ(popup<HintPopup>(), nullptr);
  EXPECT_FALSE(board()->isPaused());
  advance(0.3);  // the hint button's pulse from before has no part in this: it was never pressed
  tapNode(board()->hintButton);
  EXPECT_EQ(happened().sounds, std::vector<std::string>{"hint.mp3"});
}

}  // namespace
