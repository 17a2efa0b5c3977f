/*
 * Checks the controls around the board and the rules behind them: button positions, clock, coins,
 * level reward, shuffle cooldown and button pulses. Time moves only through the backend's advance,
 * so each test decides how many ticks have passed before it looks. The clock is four separate
 * digits that the tick carries over, and the reward is worked out from those digits when the level
 * completes. Most tests use level 0, whose empty board leaves only the display to watch.
 */
#include "BoardFixture.hpp"
#include "engine/Label.hpp"

namespace {

using Hud = BoardFixture;

struct ButtonPlace {
  const char* name;
  // A pointer to member, so the table can name a button without holding the sprite itself.
  engine::Sprite* PlayAreaScene::*member;
  float x;
  float y;
  float screenX;  // after the 0.8 squeeze about the centre line
};

TEST_F(Hud, ButtonsStandWhereTheMarginPutsThem) {
  buildBoard(1);
  // The margin moves each button outward by 2 * 44 = 88, and the squeeze brings it back towards x
  // = 512. Shuffle goes from 40 to -48 and shows at 512 + (-48 - 512) * 0.8 = 64; pause goes from
  // 984 to 1072 and shows at 960.
  const ButtonPlace places[] = {
      {"shuffle", &PlayAreaScene::shuffleButton, -48, 727.161f, 64},
      {"help", &PlayAreaScene::helpButton, -48, 627.161f, 64},
      {"hint", &PlayAreaScene::hintButton, 32, 727.161f, 128},
      {"menu", &PlayAreaScene::menuButton, 992, 727.2f, 896},
      {"pause", &PlayAreaScene::pauseButton, 1072, 727.2f, 960},
  };
  for (const ButtonPlace& place : places) {
    const engine::Sprite* button = board->*place.member;
    EXPECT_FLOAT_EQ(button->getPositionX(), place.x) << place.name;
    EXPECT_FLOAT_EQ(button->getPositionY(), place.y) << place.name;
    EXPECT_NEAR(board->convertToWorldSpace(button->getPosition()).x, place.screenX, 0.01) << place.name;
  }
  EXPECT_EQ(board->timerIcon, nullptr) << "arcade mode has no clock";
  EXPECT_EQ(board->minTensLabel, nullptr);
  EXPECT_FLOAT_EQ(board->coinIcon->getPositionX(), 512.0f);
  EXPECT_FLOAT_EQ(board->coinLabel->getPositionX(), 542.0f);
  EXPECT_EQ(board->coinLabel->getString(), "100");
}

TEST_F(Hud, WithoutTheWideProfileNothingMovesOrSqueezes) {
  isIphone = false;
  I5Width = 0;
  buildBoard(1);
  EXPECT_FLOAT_EQ(board->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(board->shuffleButton->getPositionX(), 40.0f);
  EXPECT_FLOAT_EQ(board->hintButton->getPositionX(), 120.0f);
  EXPECT_FLOAT_EQ(board->pauseButton->getPositionX(), 984.0f);
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 1) << "taps still land on the card drawn there";
}

TEST_F(Hud, TimerModeShowsAClockAtZero) {
  buildBoard(1, true);
  ASSERT_NE(board->timerIcon, nullptr);
  // The clock moves right and the coins move left by the same 88.
  EXPECT_FLOAT_EQ(board->timerIcon->getPositionX(), 708.305f + 88);
  EXPECT_FLOAT_EQ(board->coinIcon->getPositionX(), 315.695f - 88);
  EXPECT_FLOAT_EQ(board->coinLabel->getPositionX(), 342.585f - 88);
  for (engine::Label* label :
       {board->minTensLabel, board->minUnitsLabel, board->secTensLabel, board->secUnitsLabel}) {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0");
  }
}

struct ClockCase {
  // Digits in reading order: minute tens, minute units, second tens, second units.
  int from[4];
  int to[4];
};

class ClockTest : public BoardFixture, public ::testing::WithParamInterface<ClockCase> {};

// Second tens carry at 6 and the other digits at 10, so 09:59 becomes 10:00. Minutes do not stop
// at 59: 59:59 goes on to 60:00, and only 99:59 wraps to zero.
TEST_P(ClockTest, AdvancesAsAFourDigitCounter) {
  const ClockCase& c = GetParam();
  buildBoard(0, true);
  board->minTens = c.from[0];
  board->minUnits = c.from[1];
  board->secTens = c.from[2];
  board->secUnits = c.from[3];
  board->advanceClock();
  EXPECT_EQ(board->minTens, c.to[0]);
  EXPECT_EQ(board->minUnits, c.to[1]);
  EXPECT_EQ(board->secTens, c.to[2]);
  EXPECT_EQ(board->secUnits, c.to[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockTest,
    ::testing::Values(ClockCase{{0, 0, 0, 0}, {0, 0, 0, 1}}, ClockCase{{0, 0, 0, 9}, {0, 0, 1, 0}},
                      ClockCase{{0, 0, 5, 9}, {0, 1, 0, 0}}, ClockCase{{0, 9, 5, 9}, {1, 0, 0, 0}},
                      ClockCase{{5, 9, 5, 9}, {6, 0, 0, 0}}, ClockCase{{9, 9, 5, 9}, {0, 0, 0, 0}}));

TEST_F(Hud, TheTickAdvancesTheClockLabelsAndTheCoins) {
  buildBoard(0, true);
  setCoins(250);
  // 61 ticks make 01:01, which takes the clock through one carry into the minutes.
  backend->advance(61.0);
  EXPECT_EQ(board->minUnitsLabel->getString(), "1");
  EXPECT_EQ(board->secTensLabel->getString(), "0");
  EXPECT_EQ(board->secUnitsLabel->getString(), "1");
  EXPECT_EQ(board->coinLabel->getString(), "250");
  board->pause();
  backend->advance(10.0);
  EXPECT_EQ(board->secUnits, 1) << "a paused board's clock stands still";
  board->resume();
  board->timerStopped = true;
  backend->advance(5.0);
  EXPECT_EQ(board->secUnits, 1) << "a stopped clock no longer advances";
}

TEST_F(Hud, ArcadeTickOnlyRefreshesTheCoins) {
  buildBoard(0);
  setCoins(320);
  backend->advance(1.0);
  EXPECT_EQ(board->coinLabel->getString(), "320");
  EXPECT_EQ(board->secUnits, 0);
}

struct RewardCase {
  int minTens, minUnits, secTens, secUnits;
  int reward;
};

class RewardTest : public BoardFixture, public ::testing::WithParamInterface<RewardCase> {};

// From 4 to 9 minutes the reward is 1500 divided by the whole minutes, rounded down: 7 gives 214
// and 8 gives 187, whatever the seconds. Below 4 minutes it is 500, from 10 minutes on 100.
TEST_P(RewardTest, TimerModePaysByTheClock) {
  const RewardCase& c = GetParam();
  buildBoard(0, true);
  board->minTens = c.minTens;
  board->minUnits = c.minUnits;
  board->secTens = c.secTens;
  board->secUnits = c.secUnits;
  EXPECT_EQ(board->levelReward(), c.reward);
  // Starting from zero makes the balance equal to the reward just paid.
  setCoins(0);
  board->OpenGameComplete(0.0f);
  EXPECT_EQ(coins(), c.reward);
  EXPECT_TRUE(board->timerStopped);
}

INSTANTIATE_TEST_SUITE_P(Table, RewardTest,
                         ::testing::Values(RewardCase{0, 0, 0, 0, 500}, RewardCase{0, 3, 5, 9, 500},
                                           RewardCase{0, 4, 0, 0, 375}, RewardCase{0, 5, 0, 0, 300},
                                           RewardCase{0, 6, 3, 0, 250}, RewardCase{0, 7, 0, 0, 214},
                                           RewardCase{0, 8, 5, 9, 187}, RewardCase{0, 9, 5, 9, 166},
                                           RewardCase{1, 0, 0, 0, 100}, RewardCase{5, 9, 5, 9, 100}));

TEST_F(Hud, ArcadePaysThreeHundredWhateverTheClock) {
  buildBoard(0);
  // In timer mode nine minutes would pay 166, so 300 shows that the clock is not consulted.
  board->minUnits = 9;
  setCoins(0);
  board->OpenGameComplete(0.0f);
  EXPECT_EQ(coins(), 300);
  EXPECT_FALSE(board->timerStopped);
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"victory.mp3"});
}

class FinishedAt : public BoardFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FinishedAt, TheSecondBeforeTheRewardCounts) {
  const auto [secondsBeforeLastPair, reward] = GetParam();
  buildHandMadeBoard({{0, 3, 4, 9}, {0, 3, 8, 9}}, true);
  setCoins(0);
  // The half second keeps the taps clear of a tick. At 238.5 s the clock shows 03:58, and one more
  // tick comes before the payment, so 03:59 is what counts.
  backend->advance(secondsBeforeLastPair + 0.5);
  tapCard(0, 3, 4);
  tapCard(0, 3, 8);
  backend->advance(1.0);
  EXPECT_EQ(coins(), reward);
  const int shown = board->minUnits * 60 + board->secTens * 10 + board->secUnits;
  // Time runs on well past the payment to show that no later tick changes the digits.
  backend->advance(5.0);
  EXPECT_EQ(board->minUnits * 60 + board->secTens * 10 + board->secUnits, shown) << "the clock is frozen";
}

// The last pair at 03:58 pays at 03:59; at 03:59 it pays at 04:00.
INSTANTIATE_TEST_SUITE_P(Clock, FinishedAt, ::testing::Values(std::pair{238, 500}, std::pair{239, 375}));

TEST_F(Hud, ShuffleCoolsDownForThirtyUnpausedSeconds) {
  buildBoard(1);
  // Drops any sounds from building, so the next list holds only those of the tap.
  takeEffects();
  tapNode(board->shuffleButton);
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"btn.mp3"});
  EXPECT_EQ(board->shuffleButton->getOpacity(), 150);
  backend->advance(10.0);
  engine::takeLogLines();
  tapNode(board->shuffleButton);
  EXPECT_TRUE(takeEffects().empty()) << "a second tap within 30 s does nothing";
  EXPECT_EQ(board->shuffleButton->getOpacity(), 150);
  board->pause();
  backend->advance(25.0);
  board->resume();
  // Unpaused time is now 10 + 19 = 29 s, as the 25 paused seconds do not count. The next 1.5 s
  // pass the 30 s mark.
  backend->advance(19.0);
  EXPECT_EQ(board->shuffleButton->getOpacity(), 150) << "pausing delays the re-enabling";
  backend->advance(1.5);
  EXPECT_EQ(board->shuffleButton->getOpacity(), 255);
}

TEST_F(Hud, LeftOutButtonsOnlySoundAndPulse) {
  buildBoard(1);
  struct Case {
    engine::Sprite* button;
    // Half the length of the pulse: the button is smallest, near 0.9, after this time and back at
    // full size after the same time again.
    float pulseSeconds;
  };
  for (const Case& c :
       {Case{board->helpButton, 0.1f}, Case{board->menuButton, 0.5f}, Case{board->pauseButton, 0.1f}}) {
    takeEffects();
    tapNode(c.button);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"btn.mp3"});
    EXPECT_EQ(c.button->getNumberOfRunningActions(), 1);
    backend->advance(c.pulseSeconds);
    EXPECT_NEAR(c.button->getScale(), 0.9f, 0.02f);
    backend->advance(c.pulseSeconds + 0.05);
    EXPECT_FLOAT_EQ(c.button->getScale(), 1.0f);
    // Even the pause button leaves the board running, with its tick still scheduled.
    EXPECT_FALSE(board->isPaused());
    EXPECT_FALSE(IsPauseScene);
    EXPECT_TRUE(board->isScheduled("tick"));
  }
}

TEST_F(Hud, AButtonStillPulsingIgnoresTaps) {
  buildBoard(1);
  tapNode(board->pauseButton);
  // Removes the first tap's sound, so an empty list afterwards proves that the second tap did
  // nothing.
  takeEffects();
  tapNode(board->pauseButton);
  EXPECT_TRUE(takeEffects().empty());
}

}  // namespace
