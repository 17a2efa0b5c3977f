/*
 * Tests the popup that a hint opens when the player has too few coins: paying for a watched video,
 * the message when there is none, and closing. Each test starts from openWithTooFewCoins(), then
 * taps buttons and steps frames. happened() and state() hand over what was recorded since their
 * last call, so a call may be there only to discard earlier records.
 */
#include "screens/CoinScene.hpp"

#include "app/NativeInterface.hpp"
#include "platform/ScriptedRewardedVideo.hpp"
#include "platform/Services.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

class CoinPopup : public GameFixture {
 protected:
  // A board in timer mode with 99 coins, and the hint tapped.
  CoinScene* openWithTooFewCoins() {
    openLevel(7, true);
    // Deducts all but 99 whatever the starting balance: from 500 it would take 401.
    NativeInterface::DeductCoins(NativeInterface::GetCoins() - 99);
    // Puts the clock at 00:01, half-way to its next tick, so a board that kept running under the
    // popup would soon show it.
    advance(1.5);
    happened();
    tapNode(board()->hintButton);
    return popup<CoinScene>();
  }
};

TEST_F(CoinPopup, AHintWithTooFewCoinsOpensItOverThePausedBoardAndTakesNothing) {
  CoinScene* coins = openWithTooFewCoins();
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->getLocalZOrder(), 5000);
  EXPECT_TRUE(IsCoinScene);
  EXPECT_TRUE(board()->isPaused());
  EXPECT_EQ(NativeInterface::GetCoins(), 99);
  EXPECT_EQ(platform::rewardedVideo().getListener(), coins);
  const Happened opened = happened();
  EXPECT_EQ(opened.sounds, std::vector<std::string>{"hint.mp3"});
  EXPECT_TRUE(opened.screens.empty()) << "no screen name until the video button";
  advance(10.0);
  EXPECT_EQ(clock(), "00:01");
}

TEST_F(CoinPopup, AFinishedVideoPaysTwentyAndTheBoardShowsItAtOnce) {
  CoinScene* coins = openWithTooFewCoins();
  ASSERT_NE(coins, nullptr);
  ASSERT_EQ(run("video ready"), "ok");
  // The service delivers its events at the frame step, so the new video is announced to the popup
  // here.
  frames(1);
  tapNode(coins->videoButton);
  const Happened asked = happened();
  EXPECT_EQ(asked.screens, std::vector<std::string>{"Velmora : WatchVideo"});
  EXPECT_EQ(asked.sounds, (std::vector<std::string>{"hint.mp3", "btn.mp3"}));
  frames(1);
  ASSERT_EQ(run("video finish skipped"), "ok");
  frames(1);
  // 99 + 20 = 119, although the video was skipped.
  EXPECT_EQ(NativeInterface::GetCoins(), 119) << "any finish result pays";
  EXPECT_EQ(board()->coinLabel->getString(), "119");
  const std::vector<std::string> log = happened().log;
  EXPECT_NE(std::find(log.begin(), log.end(), "unityads start "), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "unityads finish 1 "), log.end());

  // Waits out the button's pulse, during which a tap is ignored.
  advance(0.3);
  tapNode(coins->videoButton);
  frames(1);
  ASSERT_EQ(run("video finish"), "ok");
  frames(1);
  EXPECT_EQ(NativeInterface::GetCoins(), 139) << "the button stays usable; each video pays";
}

TEST_F(CoinPopup, WithNoVideoEachTapShowsTheMessageBoxAgain) {
  CoinScene* coins = openWithTooFewCoins();
  ASSERT_NE(coins, nullptr);
  ASSERT_EQ(run("video none"), "ok");
  for (int i = 0; i < 2; ++i) {
    tapNode(coins->videoButton);
    tapNode(coins->videoButton);  // during its pulse: nothing
    const testing_support::Json now = state();
    // Two taps give one box, and the second round again finds exactly one, because state() has
    // already handed over the first.
    ASSERT_EQ(now["messageBoxes"].size(), 1u);
    EXPECT_EQ(now["messageBoxes"][0]["title"].asString(), "No Ads To Display.");
    EXPECT_EQ(now["messageBoxes"][0]["message"].asString(), "Please Try After Sometime.");
    advance(0.25);
  }
  EXPECT_NE(popup<CoinScene>(), nullptr) << "the popup stays";
}

TEST_F(CoinPopup, CloseResumesTheBoardAtOnceButItTakesTouchesOnlyAfterTheFlagDrops) {
  CoinScene* coins = openWithTooFewCoins();
  ASSERT_NE(coins, nullptr);
  tapNode(coins->closeButton);
  EXPECT_FALSE(board()->isPaused()) << "the board resumes at the tap";
  EXPECT_EQ(coins->closeButton->getOpacity(), 250);
  tapNode(coins->closeButton);
  EXPECT_EQ(happened().sounds, (std::vector<std::string>{"hint.mp3", "btn.mp3"})) << "one close click";
  // At 60 frames a second the flag's 0.3 s are 18 frames; stopping at 17 pins the moment to a
  // single frame.
  frames(17);
  EXPECT_TRUE(IsCoinScene);
  frames(1);
  EXPECT_FALSE(IsCoinScene) << "0.3 s after the tap";
  // Another 12 frames, or 0.2 s, see the popup removed and its video listener detached.
  frames(12);
  EXPECT_EQ(popup<CoinScene>(), nullptr);
  EXPECT_EQ(platform::rewardedVideo().getListener(), nullptr);
  tapNode(board()->hintButton);
  EXPECT_NE(popup<CoinScene>(), nullptr) << "still 99 coins: the popup again";
}

}  // namespace
