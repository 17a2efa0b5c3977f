// Where a card is said to lie, on hand-made boards.
#include "keyboard/CardPlace.hpp"

#include "tests/board/BoardFixture.hpp"

namespace {

// One hand-made board and what is said of each of its cards.
struct PlaceCase {
  const char* what;
  std::vector<PlacedCard> cards;
  // Must be as long as `cards`, since the test reads both with the same index.
  std::vector<std::string> places;  // per card, in the order given
};

class CardPlaceTest : public BoardFixture, public ::testing::WithParamInterface<PlaceCase> {};

// Checks both directions for each card: the cell gives the expected words, and the sprite in that
// cell leads back to the cell. Cells count from 0 and the words from 1, so row 6, column 12 is
// read as "row 7, column 13".
TEST_P(CardPlaceTest, NamesTheLayerByTheLevelsOwnLayersThenTheRowAndColumnFromOne) {
  const PlaceCase& c = GetParam();
  buildHandMadeBoard(c.cards);
  for (size_t i = 0; i < c.cards.size(); ++i) {
    const PlacedCard& placed = c.cards[i];
    SCOPED_TRACE(std::string(c.what) + ", card " + std::to_string(i));
    const CardCell cell{placed.layer, placed.row, placed.column};
    EXPECT_EQ(keyboard::placeOfCard(*board, cell), c.places[i]);
    EXPECT_EQ(keyboard::cellOfCard(*board, card(placed.layer, placed.row, placed.column)), cell)
        << "a card sprite is found in its own cell";
  }
}

// The same layer index is named differently by the height of the level: layer 1 is "top layer" on
// a board of two layers and "layer 2" on one of three or four.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardPlaceTest,
    ::testing::Values(PlaceCase{"one layer names none",
                                {{0, 0, 0, 1}, {0, 6, 12, 1}},
                                {"row 1, column 1", "row 7, column 13"}},
                      PlaceCase{"two layers: bottom and top",
                                {{0, 3, 5, 1}, {1, 3, 5, 2}},
                                {"bottom layer, row 4, column 6", "top layer, row 4, column 6"}},
                      PlaceCase{"four layers: the middle ones by number from the bottom",
                                {{0, 2, 4, 1}, {1, 2, 4, 2}, {2, 2, 4, 3}, {3, 2, 4, 4}},
                                {"bottom layer, row 3, column 5", "layer 2, row 3, column 5",
                                 "layer 3, row 3, column 5", "top layer, row 3, column 5"}},
                      PlaceCase{"a level whose top is layer 2",
                                {{0, 1, 1, 1}, {1, 1, 1, 2}, {2, 1, 1, 3}},
                                {"bottom layer, row 2, column 2", "layer 2, row 2, column 2",
                                 "top layer, row 2, column 2"}}));

TEST_F(BoardFixture, ALayersNameStaysWhenTheCardsAboveItAreTaken) {
  buildHandMadeBoard({{0, 3, 5, 1}, {1, 3, 5, 2}});
  // A matched card leaves the grid but keeps its (shrunk) sprite.
  board->cardGrid[1][3][5] = 0;
  // Only the bottom card is left in the grid. Counting layers from the grid would make this a
  // board of one layer, which names no layer at all.
  EXPECT_EQ(keyboard::placeOfCard(*board, {0, 3, 5}), "bottom layer, row 4, column 6")
      << "the layers are the level's, not what is left of it";
  EXPECT_FALSE(keyboard::cellOfCard(*board, board->shuffleButton).has_value()) << "a button is no card";
  // A null node is allowed and gives no cell, just as the button does.
  EXPECT_FALSE(keyboard::cellOfCard(*board, nullptr).has_value());
}

}  // namespace
