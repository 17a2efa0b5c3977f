/*
 * Checks when a card is free, on small hand-made boards that each isolate one neighbour relation.
 * The same answer must show in three places: the card's opacity, its overlay and the board's own
 * cell query. The last test separates the two notions of free, one read from opacity and one from
 * the grid alone.
 */
#include "BoardFixture.hpp"

namespace {

struct FreeCase {
  const char* what;
  std::vector<PlacedCard> cards;
  std::vector<bool> free;  // per card, in the order given
};

class FreeRuleTest : public BoardFixture, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeRuleTest, OpacityAndOverlayFollowTheRule) {
  const FreeCase& c = GetParam();
  buildHandMadeBoard(c.cards);
  for (std::size_t i = 0; i < c.cards.size(); ++i) {
    const PlacedCard& placed = c.cards[i];
    const bool free = c.free[i];
    SCOPED_TRACE(std::string(c.what) + ", card " + std::to_string(i));
    // Opacity doubles as the free flag, and 254 differs from 255 too little to be seen; the
    // overlay is what the player notices.
    EXPECT_EQ(card(placed.layer, placed.row, placed.column)->getOpacity(), free ? 255 : 254);
    EXPECT_EQ(board->cardOverlays[placed.layer][placed.row][placed.column]->isVisible(), !free)
        << "a blocked card shows its overlay";
    EXPECT_EQ(board->isCellFree(placed.layer, placed.row, placed.column), free);
  }
}

// A card is blocked when both side neighbours in its own row and layer are present, or when a card
// lies at the same row and column one layer up. One open side is enough, so the ends of a row stay
// free.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeRuleTest,
    ::testing::Values(
        FreeCase{"alone", {{0, 3, 5, 1}}, {true}},
        FreeCase{"three in a row", {{0, 3, 4, 1}, {0, 3, 5, 2}, {0, 3, 6, 1}}, {true, false, true}},
        FreeCase{"two side by side", {{0, 3, 4, 1}, {0, 3, 5, 1}}, {true, true}},
        FreeCase{"column 0 beside column 1", {{0, 2, 0, 1}, {0, 2, 1, 1}}, {true, true}},
        FreeCase{"columns 0 to 2", {{0, 2, 0, 1}, {0, 2, 1, 2}, {0, 2, 2, 1}}, {true, false, true}},
        FreeCase{"columns 10 to 12", {{0, 2, 10, 1}, {0, 2, 11, 2}, {0, 2, 12, 1}}, {true, false, true}},
        FreeCase{"covered straight above", {{0, 3, 5, 1}, {1, 3, 5, 1}}, {false, true}},
        FreeCase{"next layer one column aside does not cover", {{0, 3, 5, 1}, {1, 3, 6, 1}}, {true, true}},
        FreeCase{"next layer one row aside does not cover", {{0, 3, 5, 1}, {1, 2, 5, 1}}, {true, true}},
        FreeCase{"two layers up does not cover", {{0, 3, 5, 1}, {2, 3, 5, 1}}, {true, true}},
        FreeCase{"layer 3 held between", {{3, 3, 4, 1}, {3, 3, 5, 2}, {3, 3, 6, 1}}, {true, false, true}},
        FreeCase{"sides in other rows do not hold",
                 {{0, 3, 5, 1}, {0, 2, 4, 1}, {0, 4, 6, 1}},
                 {true, true, true}},
        FreeCase{"covered and held",
                 {{0, 3, 4, 1}, {0, 3, 5, 2}, {0, 3, 6, 1}, {1, 3, 5, 2}},
                 {true, false, true, true}}));

TEST_F(BoardFixture, CountsFreeCellsFromTheGridAlone) {
  buildHandMadeBoard({{0, 3, 4, 1}, {0, 3, 5, 2}, {0, 3, 6, 1}, {1, 3, 5, 2}});
  // Columns 4 and 6 and the card on layer 1 are free; column 5 is both held and covered.
  EXPECT_EQ(board->countFreeCells(), 3);
  // A picked card is not free for the rules, but its cell still counts as one that can be free.
  card(0, 3, 4)->setOpacity(254);
  EXPECT_EQ(board->countFreeCells(), 3);
}

}  // namespace
