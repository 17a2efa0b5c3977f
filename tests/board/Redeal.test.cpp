/*
 * Exercises PlayAreaScene::shuffle(), which deals the classes and faces of the remaining cards out
 * again among the cells they occupy, while sprites and cells stay in place. A deal is repeated
 * when a card lies on one of its own class, up to a budget counted in shuffleRetries, or when it
 * offers no move. The tests reach it directly, through a match or through construction, and then
 * inspect the board. Seeds have to be set before the deal they govern, and old log lines are
 * dropped before an action whose lines are counted.
 */
#include <cstring>
#include <set>
#include <tuple>

#include "BoardFixture.hpp"
#include "board/CardFaces.hpp"

namespace {

using Redeal = BoardFixture;

// (class, name) of every card still on the board.
std::multiset<std::pair<int, std::string>> pairsOnBoard(const PlayAreaScene& board) {
  // A multiset ignores where a card lies but keeps how often each class and face occurs, so equal
  // snapshots mean that no card was lost, added or changed.
  std::multiset<std::pair<int, std::string>> pairs;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        // Occupancy comes from cardGrid because a taken card keeps its sprite; testing the pointer
        // would count it as still on the board.
        if (board.cardGrid[layer][row][column] == 1) {
          const engine::Sprite* card = board.cardSprites[layer][row][column];
          pairs.insert({card->getTag(), card->getName()});
        }
      }
    }
  }
  return pairs;
}

int stackedSameClass(const PlayAreaScene& board) {
  int found = 0;
  // Counts touching pairs, not stacks: three cards of one class on top of each other give 2.
  for (int layer = 1; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (board.cardGrid[layer][row][column] == 1 && board.cardGrid[layer - 1][row][column] == 1 &&
            board.cardSprites[layer][row][column]->getTag() ==
                board.cardSprites[layer - 1][row][column]->getTag()) {
          ++found;
        }
      }
    }
  }
  return found;
}

TEST_F(Redeal, KeepsEveryCellAndTheSamePairsOfClassAndFace) {
  buildBoard(44);
  tapCard(0, 0, 0);  // a pick (or nothing, if that card is blocked) to be undone
  const auto before = pairsOnBoard(*board);
  engine::Sprite* sprites[kBoardLayers][kBoardRows][kBoardColumns];
  // Copies the pointers, not the sprites, so the later memcmp shows that the same objects stay in
  // their cells.
  std::memcpy(sprites, board->cardSprites, sizeof sprites);
  std::int8_t grid[kBoardLayers][kBoardRows][kBoardColumns];
  std::memcpy(grid, board->cardGrid, sizeof grid);

  board->shuffle();

  EXPECT_EQ(pairsOnBoard(*board), before);
  EXPECT_EQ(std::memcmp(grid, board->cardGrid, sizeof grid), 0) << "cards never change cells";
  EXPECT_EQ(std::memcmp(sprites, board->cardSprites, sizeof sprites), 0);
  EXPECT_EQ(board->cardsLeft, 280);
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* c = board->cardSprites[layer][row][column];
        if (c == nullptr) {
          continue;
        }
        EXPECT_EQ(c->getFileName(), cardPictureOfFace(faceOfCard(*c))) << "the picture moves with the face";
        EXPECT_EQ(c->getTag(), matchClassOfFace(faceOfCard(*c)));
        EXPECT_EQ(c->getPosition(), PlayAreaScene::cardPosition(layer, row, column));
        EXPECT_EQ(c->getOpacity(), board->isCellFree(layer, row, column) ? 255 : 254);
        EXPECT_EQ(board->cardPicked[layer][row][column], 0);
      }
    }
  }
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_EQ(board->pickMarkers[1], nullptr);
  EXPECT_EQ(board->shuffleRetries, 0);
  EXPECT_FALSE(board->reshuffleNeeded);
  EXPECT_TRUE(board->CheckPossibleMoves()) << "a re-deal always leaves a move";
}

TEST_F(Redeal, FaceZeroAndTheSharedClassesKeepTheirPictures) {
  buildHandMadeBoard({{0, 0, 0, 0}, {0, 0, 4, 0}, {0, 3, 0, 32}, {0, 3, 4, 30}});
  // One deal may by chance leave the faces where they were, so several deals in a row are checked.
  for (int round = 0; round < 5; ++round) {
    board->shuffle();
    for (const CardCell cell : {CardCell{0, 0, 0}, CardCell{0, 0, 4}, CardCell{0, 3, 0}, CardCell{0, 3, 4}}) {
      const engine::Sprite* c = card(cell.layer, cell.row, cell.column);
      if (c->getTag() == 0) {
        EXPECT_EQ(c->getName(), "0");
        EXPECT_EQ(c->getFileName(), "card_0.png") << "a face read as 0 shows its class";
      } else {
        // Faces 30 and 32 share class 30, so the tag cannot tell them apart; the name keeps the
        // exact face and selects the picture.
        EXPECT_EQ(c->getTag(), 30);
        EXPECT_TRUE(c->getName() == "30" || c->getName() == "32");
        EXPECT_EQ(c->getFileName(), "card_" + c->getName() + ".png");
      }
    }
  }
}

TEST_F(Redeal, UndoesThePickAndRemovesTheHint) {
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 4, 5}, {0, 3, 0, 6}, {0, 3, 4, 6}});
  board->CreateHint();
  ASSERT_NE(board->hintMarkers[1], nullptr);
  tapCard(0, 3, 0);
  ASSERT_EQ(board->pickCount, 1);
  // The pick removes the first hint, so a new one is requested to give shuffle() both a pick and a
  // hint to clear.
  board->CreateHint();
  board->shuffle();
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_FALSE(board->secondSlotNext);
  EXPECT_EQ(board->pickMarkers[1], nullptr);
  EXPECT_EQ(board->hintMarkers[1], nullptr);
  EXPECT_EQ(board->hintMarkers[2], nullptr);
  EXPECT_EQ(board->cardPicked[0][3][0], 0);
}

// Classes 7, 7, 8, 8 can lie in six ways. Two put equal classes in one stack and are refused for
// stacking, two leave tops 7 and 8 and offer no move, and two have equal tops over the other
// class. Only the last two are accepted, whatever the seed.
TEST_F(Redeal, AvoidableStackingIsReDealtAway) {
  // Two stacks over classes 7, 7, 8, 8: the only re-deals that end are those with a 7 on an 8 in
  // both stacks and equal tops.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    setShuffleSeedForTesting(seed);
    buildHandMadeBoard({{0, 3, 2, 7}, {1, 3, 2, 7}, {0, 3, 9, 8}, {1, 3, 9, 8}});
    board->shuffle();
    EXPECT_EQ(stackedSameClass(*board), 0) << "seed " << seed;
    EXPECT_EQ(card(1, 3, 2)->getTag(), card(1, 3, 9)->getTag()) << "seed " << seed;
    EXPECT_EQ(board->shuffleRetries, 0);
    board->removeFromParent();
  }
}

struct BudgetCase {
  const char* what;
  std::vector<PlacedCard> cards;  // all of class 7, so every re-deal stacks
  // Start value for shuffleRetries, so a case can begin with part of the budget used.
  int retriesBefore;
  // Expected number of deals, measured by the random generators made.
  std::uint32_t runs;
};

class StackingBudget : public BoardFixture, public ::testing::WithParamInterface<BudgetCase> {};

// A finding raises shuffleRetries only while it is below 30, and a run with a counted finding is
// dealt again. Once no finding counts, the run is accepted and the counter returns to 0. All cards
// share class 7, so the number of runs does not depend on the seed.
TEST_P(StackingBudget, CountsThirtyFindingsBeforeTheStackingIsAccepted) {
  const BudgetCase& c = GetParam();
  buildHandMadeBoard(c.cards);
  board->shuffleRetries = c.retriesBefore;
  setShuffleSeedForTesting(5);
  engine::takeLogLines();
  board->shuffle();
  EXPECT_EQ(shuffleGeneratorsMadeForTesting(), c.runs) << c.what;
  EXPECT_GT(stackedSameClass(*board), 0) << "the stacking is accepted in the end";
  EXPECT_EQ(board->shuffleRetries, 0);
  EXPECT_FALSE(board->reshuffleNeeded);
  const auto lines = engine::takeLogLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("CheckPossibleMoves = ", 0) == 0; }),
            1)
      << "only the accepted re-deal reaches the move check";
}

// In the last case the counter already stands at 30, so neither finding counts and the first run
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackingBudget,
    ::testing::Values(
        // One finding a run: 30 counted runs, then one that is accepted.
        BudgetCase{"one stack", {{0, 3, 2, 7}, {1, 3, 2, 7}, {0, 0, 0, 7}, {0, 0, 12, 7}}, 0, 31},
        // Two findings a run: the 15th run brings the count to 30, the 16th is accepted.
        BudgetCase{"two stacks", {{0, 3, 2, 7}, {1, 3, 2, 7}, {0, 3, 9, 7}, {1, 3, 9, 7}}, 0, 16},
        // At 29 the first finding still counts, the second does not; the next run is accepted.
        BudgetCase{"budget nearly spent", {{0, 3, 2, 7}, {1, 3, 2, 7}, {0, 3, 9, 7}, {1, 3, 9, 7}}, 29, 2},
        BudgetCase{"budget spent", {{0, 3, 2, 7}, {1, 3, 2, 7}, {0, 3, 9, 7}, {1, 3, 9, 7}}, 30, 1}));

// The largest board that has exactly two free cells: one full row on all four layers, of which only
// the ends of the top layer are free. 26 pairs of different classes, so a random re-deal rarely
// leaves a move.
std::vector<PlacedCard> fullRowBoard() {
  std::vector<PlacedCard> cards;
  int next = 0;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int column = 0; column < kBoardColumns; ++column) {
      // next++ / 2 gives each class to two successive cards: 0, 0, 1, 1 up to 25, 25 over 4 * 13 =
      // 52 cards. A row holds an odd 13, so pairs run across layers: class 6 lies at layer 0,
      // column 12 and layer 1, column 0.
      cards.push_back({layer, 3, column, (next++ / 2) % 29});
    }
  }
  return cards;
}

TEST_F(Redeal, AFewFreeCellsEndWithAPlacedPairInsteadOfEndlessReDeals) {
  // In a uniform random deal the partner of one end card lands on the other end with a chance of 1
  // in 51. Twenty deals in a row then miss with a chance of about 0.67, so among 25 seeds one that
  // needs the placed pair is almost certain.
  bool pairPlaced = false;
  for (std::uint32_t seed = 1; seed <= 25; ++seed) {
    setShuffleSeedForTesting(seed);
    buildHandMadeBoard(fullRowBoard());
    ASSERT_EQ(board->countFreeCells(), 2);
    const auto before = pairsOnBoard(*board);
    engine::takeLogLines();
    // GoogleTest allows one stdout capture at a time, so each capture is ended before the next
    // seed starts its own.
    testing::internal::CaptureStdout();
    board->shuffle();
    testing::internal::GetCapturedStdout();
    const auto lines = engine::takeLogLines();
    const auto checks = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("CheckPossibleMoves = 0", 0) == 0;
    });
    EXPECT_LE(checks, 20) << "seed " << seed << ": at most 20 random re-deals without a move in a row";
    pairPlaced = pairPlaced || checks == 20;
    EXPECT_EQ(card(3, 3, 0)->getTag(), card(3, 3, 12)->getTag()) << "seed " << seed;
    EXPECT_EQ(pairsOnBoard(*board), before);
    board->removeFromParent();
  }
  EXPECT_TRUE(pairPlaced) << "some seed needed the placed pair";
}

TEST_F(Redeal, AStackWithOneFreeCardIsTakenOffAndTheLevelEnds) {
  // Once the 5s go, only the top of the stack is free: no re-deal could ever give a move.
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 12, 5}, {0, 3, 6, 7}, {1, 3, 6, 8}, {2, 3, 6, 8}, {3, 3, 6, 7}});
  setCoins(100);
  tapCard(0, 0, 0);
  takeEffects();
  engine::takeLogLines();
  tapCard(0, 0, 12);
  const auto lines = engine::takeLogLines();
  EXPECT_EQ(board->cardsLeft, 0);
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    EXPECT_EQ(board->cardGrid[layer][3][6], 0);
    EXPECT_EQ(board->cardPicked[layer][3][6], 1) << "taken cards look like matched ones";
    EXPECT_EQ(card(layer, 3, 6)->getOpacity(), 254);
  }
  // From the top the stack reads 7, 8, 8, 7: layers 3 and 2 go first, then layers 1 and 0, without
  // their classes having to match.
  EXPECT_TRUE(logHas(lines, "remove = 7 - 8")) << "taken off in pairs from the top";
  EXPECT_TRUE(logHas(lines, "remove = 8 - 7"));
  EXPECT_TRUE(logHas(lines, "Game Done"));
  EXPECT_TRUE(IsVictoryScene);
  const auto effects = takeEffects();
  // The 5s and the two stack pairs make 3 match sounds, and two bursts per pair make 6.
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "right_tap.mp3"), 3);
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "particle.mp3"), 6);
  backend->advance(0.3);
  EXPECT_EQ(card(3, 3, 6)->getScale(), 0.0f);
  backend->advance(1.0);
  EXPECT_EQ(coins(), 400) << "the level pays as usual";
}

TEST_F(Redeal, AnEmptyBoardHasNothingToReDeal) {
  // Level 0 has no layout, so the board starts empty. shuffle() must return without taking the 0
  // in cardsLeft for a finished level.
  buildBoard(0);
  board->shuffle();
  EXPECT_EQ(board->cardsLeft, 0);
  EXPECT_FALSE(IsVictoryScene);
}

TEST_F(Redeal, ConstructionReDealsAFirstDealThatStacksAClassOnItself) {
  // Level 44 stands 200 cards on others: a first deal without a same-class stacking is rare.
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    // Both random sources are fixed before construction, because the first deal and its re-deals
    // happen inside buildBoard().
    engine::seedRandom(seed);
    setShuffleSeedForTesting(seed);
    buildBoard(44);
    EXPECT_GT(shuffleGeneratorsMadeForTesting(), 1u) << "seed " << seed << ": the first deal was re-dealt";
    EXPECT_EQ(board->shuffleRetries, 0);
    EXPECT_FALSE(board->reshuffleNeeded);
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          if (board->cardGrid[layer][row][column] == 1) {
            EXPECT_EQ(card(layer, row, column)->getOpacity(),
                      board->isCellFree(layer, row, column) ? 255 : 254);
          }
        }
      }
    }
    EXPECT_TRUE(board->CheckPossibleMoves()) << "seed " << seed;
    board->removeFromParent();
  }
}

}  // namespace
