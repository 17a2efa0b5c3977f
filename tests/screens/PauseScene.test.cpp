/*
 * Tests the pause popup: it freezes the board's clock, and either resumes the same board or
 * restarts the level through a fade. Resuming runs in stages, with the flag dropping at the tap,
 * the board resuming 0.3 s later and the popup going 0.2 s after that, so the tests count single
 * frames between them.
 */
#include "screens/PauseScene.hpp"

#include "app/NativeInterface.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

using PausePopup = GameFixture;

TEST_F(PausePopup, PausesTheBoardAndResumesItWhereItStopped) {
  openLevel(3, true);
  advance(2.5);
  ASSERT_EQ(clock(), "00:02");
  happened();
  tapNode(board()->pauseButton);
  PauseScene* pause = popup<PauseScene>();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->getLocalZOrder(), 500);
  EXPECT_TRUE(IsPauseScene);
  EXPECT_TRUE(board()->isPaused());
  const Happened opened = happened();
  EXPECT_EQ(opened.sounds, std::vector<std::string>{"btn.mp3"});
  EXPECT_EQ(opened.screens, std::vector<std::string>{"Velmora : PauseScene"});

  advance(30.0);
  EXPECT_EQ(clock(), "00:02") << "the clock stands still under the popup";
  EXPECT_EQ(board()->shuffleButton->getOpacity(), 255);

  tapNode(pause->resumeButton);
  EXPECT_FALSE(IsPauseScene) << "the flag drops at the tap";
  tapNode(pause->resumeButton);
  EXPECT_EQ(happened().sounds, std::vector<std::string>{"btn.mp3"})
      << "a second tap while it pulses does nothing";
  frames(17);  // 0.3 s after the tap, less one frame
  EXPECT_TRUE(board()->isPaused());
  frames(1);
  EXPECT_FALSE(board()->isPaused()) << "the board resumes 0.3 s after the tap";
  EXPECT_EQ(popup<PauseScene>(), pause) << "and the popup shrinks for 0.2 s more";
  frames(12);
  EXPECT_EQ(popup<PauseScene>(), nullptr);

  // Half a second of the tick's second was used before the pause: the next tick is half a second
  // of unpaused time after the resume, counted from the frame it resumed in.
  advance(0.5 - 13 * kFrame - kFrame);
  // In frames of 1/60 s: half a second is 30 frames, of which 13 passed with the resume frame and
  // the shrink. The 16 just advanced make 29, one short of the tick; the two below make 31 and
  // cross it.
  EXPECT_EQ(clock(), "00:02");
  advance(2 * kFrame);
  EXPECT_EQ(clock(), "00:03");
}

TEST_F(PausePopup, TheBoardIgnoresTouchesWhileItIsOpen) {
  openLevel(1, false);
  tapNode(board()->pauseButton);
  ASSERT_NE(popup<PauseScene>(), nullptr);
  happened();
  tapNode(board()->hintButton);
  tapNode(board()->shuffleButton);
  EXPECT_TRUE(happened().sounds.empty());
  // Full opacity shows that the tap did not even start the button's press effect.
  EXPECT_EQ(board()->shuffleButton->getOpacity(), 255);
}

TEST_F(PausePopup, RetryStartsTheSameLevelInTheSameModeWithANewClock) {
  openLevel(12, true);
  advance(3.2);
  tapNode(board()->pauseButton);
  // Kept only to compare addresses; do not dereference it after the fade, when that board may be
  // gone.
  const PlayAreaScene* old = board();
  const int coins = NativeInterface::GetCoins();
  happened();
  tapNode(popup<PauseScene>()->retryButton);
  EXPECT_FALSE(IsPauseScene);
  EXPECT_EQ(happened().sounds, std::vector<std::string>{"btn.mp3"});
  // The tap only asks for the change of scene; the fade is under way a frame later.
  frames(1);
  EXPECT_TRUE(director()->isInTransition()) << "through a fade";
  advance(0.6);
  ASSERT_NE(board(), nullptr);
  EXPECT_NE(board(), old);
  EXPECT_EQ(WhichLevel, 12);
  EXPECT_TRUE(IsTimerMode);
  EXPECT_EQ(clock(), "00:00");
  EXPECT_EQ(NativeInterface::GetCoins(), coins);
}

TEST_F(PausePopup, ARetryWithinTheResumeDelayStillRestarts) {
  openLevel(2, false);
  tapNode(board()->pauseButton);
  const PlayAreaScene* old = board();
  PauseScene* pause = popup<PauseScene>();
  tapNode(pause->resumeButton);
  // Well inside the 0.3 s resume delay, so the restart has to win over a resume that is still
  // pending.
  advance(0.1);
  tapNode(pause->retryButton);
  advance(0.7);
  ASSERT_NE(board(), nullptr);
  EXPECT_NE(board(), old);
}

}  // namespace
