/*
 * Covers the search for a pair among the free cards, as the hint highlight, the paid hint button
 * and the check for remaining moves use it. Free cards are visited in a fixed order, and a class
 * counts once it is met again. The button tests follow the coins, the sound and the highlight
 * slots through a tap, including a tap while one card is already picked. The move tests read the
 * result, the standard output and the log together.
 */
#include "BoardFixture.hpp"
#include "engine/Label.hpp"

namespace {

struct HintCase {
  const char* what;
  std::vector<PlacedCard> cards;
  std::vector<CardCell> highlighted;  // slot 1, slot 2
};

class HintSearchTest : public BoardFixture, public ::testing::WithParamInterface<HintCase> {};

// In "9 5 5 9" the second 5 is met before the second 9, so class 5 wins and columns 2 and 4 are
// marked. The slots are then filled in drawing order, which is why four cards of class 30 get
// their marks in rows 6 and 4 and not in rows 0 and 2.
TEST_P(HintSearchTest, HighlightsTheFirstRepeatedFreeClass) {
  const HintCase& c = GetParam();
  buildHandMadeBoard(c.cards);
  board->CreateHint();
  for (int slot = 1; slot <= 2; ++slot) {
    SCOPED_TRACE(std::string(c.what) + ", slot " + std::to_string(slot));
    // Marker slots count from 1, the expected cells from 0.
    const CardCell& cell = c.highlighted[static_cast<std::size_t>(slot - 1)];
    ASSERT_NE(board->hintMarkers[slot], nullptr);
    EXPECT_EQ(board->hintMarkers[slot]->getParent(), card(cell.layer, cell.row, cell.column));
    EXPECT_EQ(board->hintMarkers[slot]->getLocalZOrder(), -1);
    EXPECT_EQ(board->hintMarkers[slot]->getNumberOfRunningActions(), 1) << "the highlight pulses for ever";
  }
}

// Visiting order is bottom layer first, top row first, left column first; drawing order is bottom
// layer first, bottom row first.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintSearchTest,
    ::testing::Values(
        HintCase{"5 9 5 9", {{0, 0, 0, 5}, {0, 0, 2, 9}, {0, 0, 4, 5}, {0, 0, 6, 9}}, {{0, 0, 0}, {0, 0, 4}}},
        HintCase{"9 5 5 9", {{0, 0, 0, 9}, {0, 0, 2, 5}, {0, 0, 4, 5}, {0, 0, 6, 9}}, {{0, 0, 2}, {0, 0, 4}}},
        HintCase{"four of class 30, first two in drawing order",
                 {{0, 0, 0, 30}, {0, 2, 0, 31}, {0, 4, 0, 32}, {0, 6, 0, 33}},
                 {{0, 6, 0}, {0, 4, 0}}},
        HintCase{"blocked cards are not candidates",
                 {{0, 3, 4, 5}, {0, 3, 5, 9}, {0, 3, 6, 5}, {0, 0, 0, 9}},
                 {{0, 3, 4}, {0, 3, 6}}}));

using HintButton = BoardFixture;

TEST_F(HintButton, CostsOneHundredCoinsAndShowsTheSameHighlightsTwice) {
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 4, 5}, {0, 3, 0, 6}, {0, 3, 4, 6}});
  // Set after the build, so the label can show 100 below only if the tap itself refreshes it.
  setCoins(200);
  tapNode(board->hintButton);
  EXPECT_EQ(coins(), 100);
  EXPECT_EQ(board->coinLabel->getString(), "100");
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"hint.mp3"});
  engine::Sprite* first = board->hintMarkers[1];
  engine::Sprite* second = board->hintMarkers[2];
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Without this wait the second tap would be ignored, because a pulsing button takes no taps.
  backend->advance(0.25);  // the button's pulse has ended
  tapNode(board->hintButton);
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(board->hintMarkers[1], first) << "a second hint creates no new highlight";
  EXPECT_EQ(board->hintMarkers[2], second);
  EXPECT_EQ(card(0, 0, 0)->getChildrenCount(), 2) << "overlay and one highlight";
}

TEST_F(HintButton, NinetyNineCoinsBuyNothing) {
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 4, 5}});
  setCoins(99);
  tapNode(board->hintButton);
  EXPECT_EQ(coins(), 99);
  EXPECT_EQ(board->hintMarkers[1], nullptr);
  // The sound and the pulse come with the tap, not with the purchase.
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"hint.mp3"});
  EXPECT_EQ(board->hintButton->getNumberOfRunningActions(), 1) << "the button still pulses";
}

TEST_F(HintButton, ExactlyOneHundredCoinsLeavesZero) {
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 4, 5}});
  setCoins(100);
  tapNode(board->hintButton);
  EXPECT_EQ(coins(), 0);
  EXPECT_NE(board->hintMarkers[1], nullptr);
}

TEST_F(HintButton, UndoesAPendingPickAndMayHighlightThatCard) {
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 4, 5}});
  tapCard(0, 0, 0);
  ASSERT_EQ(board->pickCount, 1);
  // The pick has to be undone before the search: a picked card is not free, and without it class 5
  // would have a single free card and no repeat.
  tapNode(board->hintButton);
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_FALSE(board->secondSlotNext);
  EXPECT_EQ(board->cardPicked[0][0][0], 0);
  EXPECT_EQ(board->pickMarkers[1], nullptr);
  ASSERT_NE(board->hintMarkers[1], nullptr);
  EXPECT_EQ(board->hintMarkers[1]->getParent(), card(0, 0, 0));
}

TEST_F(HintButton, NoRepeatedClassShowsNothingButStillCosts) {
  // Each lower card is covered by one of the other class, so only the upper 6 and 5 are free. Both
  // classes have two cards on the board, yet neither is met twice among the free ones.
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 4, 6}, {1, 0, 0, 6}, {1, 0, 4, 5}});
  setCoins(100);
  tapNode(board->hintButton);
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(board->hintMarkers[1], nullptr);
  EXPECT_EQ(board->hintMarkers[2], nullptr);
}

using MoveCheck = BoardFixture;

TEST_F(MoveCheck, CountsRepeatsNotPairs) {
  // All four cards are free. The first 7 is the first occurrence and the other three are repeats,
  // so the count is 3 although only two pairs can be made.
  buildHandMadeBoard({{0, 0, 0, 7}, {0, 0, 4, 7}, {0, 0, 8, 7}, {1, 3, 3, 7}});
  // Capturing has to begin before the call; reading the captured text also ends it.
  testing::internal::CaptureStdout();
  const bool moves = board->CheckPossibleMoves();
  EXPECT_TRUE(moves);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Here are the dups:\n7 7 7 ");
  const auto lines = engine::takeLogLines();
  const auto count = std::find(lines.begin(), lines.end(), "CheckPossibleMoves = 3");
  ASSERT_NE(count, lines.end());
  // The distance includes the count line itself: one line plus three empty ones.
  ASSERT_EQ(lines.end() - count, 4) << "one empty line per repeat follows the count";
  EXPECT_TRUE(std::all_of(count + 1, lines.end(), [](const std::string& line) { return line.empty(); }));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "visible=7"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "all=7"), 4);
}

TEST_F(MoveCheck, ThreeFreeOfOneClassCountTwo) {
  // With one card picked, three stay free: one first occurrence and two repeats.
  buildHandMadeBoard({{0, 0, 0, 7}, {0, 0, 4, 7}, {0, 0, 8, 7}, {0, 3, 3, 7}});
  card(0, 0, 4)->setOpacity(254);  // picked: no longer free for the rules
  testing::internal::CaptureStdout();
  const bool moves = board->CheckPossibleMoves();
  EXPECT_TRUE(moves);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Here are the dups:\n7 7 ");
  const auto lines = engine::takeLogLines();
  const auto count = std::find(lines.begin(), lines.end(), "CheckPossibleMoves = 2");
  ASSERT_NE(count, lines.end());
  EXPECT_EQ(std::vector<std::string>(count + 1, lines.end()), (std::vector<std::string>{"", ""}));
}

TEST_F(MoveCheck, AllFreeClassesDifferentMeansNoMove) {
  // The covered 1 and 2 would match the free cards above them, but they are not candidates, so the
  // free classes are just 2 and 1.
  buildHandMadeBoard({{0, 0, 0, 1}, {0, 0, 4, 2}, {1, 0, 0, 2}, {1, 0, 4, 1}});
  testing::internal::CaptureStdout();
  const bool moves = board->CheckPossibleMoves();
  EXPECT_FALSE(moves);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Here are the dups:\n");
  EXPECT_TRUE(logHas(engine::takeLogLines(), "CheckPossibleMoves = 0"));
}

}  // namespace
