#include "BoardFixture.hpp"

namespace {

// Plays whole levels by tapping free matching cards where they are drawn, checking the board's
// invariants after every touch.
class PlayThrough : public BoardFixture, public ::testing::WithParamInterface<int> {
 protected:
  // True when a tap on the centre of this cell's card picks that card: no free card earlier in the
  // hit order (top layer first) covers the point, as one standing over an empty cell may.
  bool tapPicks(const CardCell& cell) const {
    const engine::Sprite* target = board->cardSprites[cell.layer][cell.row][cell.column];
    const engine::Vec2 point = target->getPosition();
    for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
      for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          const engine::Sprite* c = board->cardSprites[layer][row][column];
          if (c != nullptr && board->cardGrid[layer][row][column] == 1 && c->getOpacity() == 255 &&
              c->getBoundingBox().containsPoint(point)) {
            return c == target;
          }
        }
      }
    }
    return false;
  }

  // Two free cards of one class that taps can pick, first found in visiting order.
  bool findFreePair(CardCell& first, CardCell& second) const {
    std::map<int, CardCell> seen;
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          const engine::Sprite* c = board->cardSprites[layer][row][column];
          if (c == nullptr || board->cardGrid[layer][row][column] == 0 || c->getOpacity() != 255 ||
              !tapPicks({layer, row, column})) {
            continue;
          }
          auto [it, inserted] = seen.emplace(c->getTag(), CardCell{layer, row, column});
          if (!inserted) {
            first = it->second;
            second = {layer, row, column};
            return true;
          }
        }
      }
    }
    return false;
  }

  void expectInvariants() const {
    int occupied = 0;
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          if (board->cardGrid[layer][row][column] != 1) {
            ASSERT_EQ(board->cardGrid[layer][row][column], 0);
            continue;
          }
          ++occupied;
          const engine::Sprite* c = board->cardSprites[layer][row][column];
          ASSERT_NE(c, nullptr);
          ASSERT_NE(board->cardOverlays[layer][row][column], nullptr);
          if (board->cardPicked[layer][row][column] == 0) {
            ASSERT_EQ(c->getOpacity(), board->isCellFree(layer, row, column) ? 255 : 254)
                << "cell " << layer << "," << row << "," << column;
          }
        }
      }
    }
    ASSERT_EQ(board->cardsLeft, occupied);
    ASSERT_EQ(board->cardsLeft % 2, 0);
    ASSERT_GE(board->pickCount, 0);
    ASSERT_LE(board->pickCount, 1) << "a second pick is resolved in its own touch";
  }
};

TEST_P(PlayThrough, ToTheLastPairByTouch) {
  const int level = GetParam();
  setCoins(100);
  buildBoard(level);
  const int cards = board->cardsLeft;
  int pairs = 0;
  while (board->cardsLeft > 0) {
    CardCell first;
    CardCell second;
    ASSERT_TRUE(findFreePair(first, second)) << "the board always offers a move a tap can take";
    tapCard(first.layer, first.row, first.column);
    ASSERT_EQ(board->pickCount, 1);
    tapCard(second.layer, second.row, second.column);
    ASSERT_NO_FATAL_FAILURE(expectInvariants());
    ++pairs;
    backend->advance(1.0);
    ASSERT_LE(pairs, cards / 2);
  }
  const auto lines = engine::takeLogLines();
  // The last cards may stand in one stack, which no deal can free: they are taken off as pairs.
  if (pairs != cards / 2) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("No move can ever be made", 0) == 0;
    }));
  }
  EXPECT_TRUE(IsVictoryScene);
  EXPECT_TRUE(logHas(lines, "Game Done"));
  backend->advance(0.1);
  EXPECT_EQ(coins(), 400);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayThrough, ::testing::Values(1, 2, 23, 43, 44, 68));

}  // namespace
