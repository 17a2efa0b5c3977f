/*
 * Builds whole boards and checks what stands on them before any play: the dealt faces, the card
 * sprites with their overlays, the heads-up display, the scaling and the scheduled help popup.
 * Dealing is checked through the log as well as through the board's arrays, so the log is emptied
 * before the build. Levels without cards are covered too, and the hand-made boards of the fixture
 * start from one of them.
 */
#include "BoardFixture.hpp"
#include "board/CardFaces.hpp"
#include "engine/Label.hpp"

namespace {

using Construction = BoardFixture;

TEST_F(Construction, LevelOneDealsInPairsAndLogsEveryFace) {
  engine::takeLogLines();
  buildBoard(1);
  const auto lines = engine::takeLogLines();
  std::vector<std::string> deals;
  // rfind from position 0 can match only at the start of the line, so this keeps the deal lines
  // and drops other log output.
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(deals),
               [](const std::string& line) { return line.rfind("a[", 0) == 0; });
  ASSERT_EQ(deals.size(), 140u);
  for (std::size_t k = 0; k < deals.size(); ++k) {
    EXPECT_EQ(deals[k], "a[" + std::to_string(k) + "] = " + std::to_string(board->cardFaces[k]));
  }
  EXPECT_EQ(board->cardsLeft, 140);
  EXPECT_EQ(board->cardFaces.size(), 140u);
  std::map<int, int> faceCounts;
  for (const int face : board->cardFaces) {
    ++faceCounts[face];
  }
  for (const auto& [face, count] : faceCounts) {
    // An odd count would leave one card of that face without an identical partner.
    EXPECT_EQ(count % 2, 0) << "face " << face << " is dealt in pairs";
  }
  int sprites = 0;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        engine::Sprite* c = board->cardSprites[layer][row][column];
        // A sprite exists exactly where the grid holds 1; the two arrays must agree cell by cell.
        ASSERT_EQ(c != nullptr, board->cardGrid[layer][row][column] == 1);
        if (c == nullptr) {
          continue;
        }
        ++sprites;
        EXPECT_EQ(c->getLocalZOrder(), layer);
        EXPECT_EQ(c->getScale(), board->scaleH);
        EXPECT_EQ(c->getPosition(), PlayAreaScene::cardPosition(layer, row, column));
        engine::Sprite* overlay = board->cardOverlays[layer][row][column];
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getParent(), c);
        // Measured in the card's own space: the middle of a 60 x 90 card is (30, 45).
        EXPECT_EQ(overlay->getPosition(), (engine::Vec2{kCardWidth / 2, kCardHeight / 2}));
        EXPECT_EQ(c->getFileName(), cardPictureOfFace(faceOfCard(*c)));
      }
    }
  }
  EXPECT_EQ(sprites, 140);
}

TEST_F(Construction, CardsStandAtTheirStackedPositions) {
  // Columns step 54 to the right and rows 84 down, so row 6, column 12 is at 190 + 12 * 54 = 838
  // and 584 - 6 * 84 = 80. Layer 3 stands 3 further left and 30 higher than layer 0.
  EXPECT_EQ(PlayAreaScene::cardPosition(3, 0, 0), (engine::Vec2{187, 614}));
  EXPECT_EQ(PlayAreaScene::cardPosition(0, 6, 12), (engine::Vec2{838, 80}));
  EXPECT_EQ(PlayAreaScene::cardPosition(0, 0, 0), (engine::Vec2{190, 584}));
}

TEST_F(Construction, CardsAreCreatedTopLayerFirstAndDrawnBottomLayerFirst) {
  buildHandMadeBoard({{0, 6, 0, 1}, {0, 0, 0, 1}, {3, 3, 3, 2}, {0, 6, 1, 2}});
  std::vector<engine::Node*> cards;
  for (engine::Node* child : board->getChildren()) {
    if (child->getTag() >= 0) {
      cards.push_back(child);
    }
  }
  // Layer comes first, then creation order within a layer: bottom row before top row, left before
  // right. The cards were listed in another order above, which must not matter.
  EXPECT_EQ(cards, (std::vector<engine::Node*>{card(0, 6, 0), card(0, 6, 1), card(0, 0, 0), card(3, 3, 3)}));
}

class OutsideLevels : public BoardFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OutsideLevels, GiveAnEmptyBoardWithItsHeadsUpDisplay) {
  buildBoard(GetParam());
  EXPECT_EQ(board->cardsLeft, 0);
  EXPECT_TRUE(board->cardFaces.empty());
  for (int i = 0; i < kBoardCells; ++i) {
    EXPECT_EQ((&board->cardGrid[0][0][0])[i], 0);
    EXPECT_EQ((&board->cardSprites[0][0][0])[i], nullptr);
  }
  for (engine::Sprite* button :
       {board->shuffleButton, board->helpButton, board->hintButton, board->menuButton, board->pauseButton}) {
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), board);
  }
  ASSERT_NE(board->coinLabel, nullptr);
}

INSTANTIATE_TEST_SUITE_P(ZeroAndSixtyNine, OutsideLevels, ::testing::Values(0, 69));

TEST_F(Construction, CaptionBackgroundAndDrawOrder) {
  buildBoard(7);
  const auto& children = board->getChildren();
  ASSERT_FALSE(children.empty());
  EXPECT_EQ(children.front()->getLocalZOrder(), 0);
  engine::Node* caption = children.back();
  EXPECT_EQ(caption->getLocalZOrder(), 50);
  // Must be checked before the cast below, since static_cast does not test the type.
  ASSERT_EQ(caption->getDescription(), "Label");
  EXPECT_EQ(static_cast<engine::Label*>(caption)->getString(), "Level : 7");
  EXPECT_EQ(caption->getPosition(), (engine::Vec2{512, 673}));
  EXPECT_EQ(board->shuffleButton->getLocalZOrder(), 1);
}

TEST_F(Construction, ClearsTheVictoryFlagAndSqueezesTheBoard) {
  IsVictoryScene = true;
  buildBoard(1);
  EXPECT_FALSE(IsVictoryScene);
  EXPECT_FLOAT_EQ(board->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(board->getScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(board->scaleW, 1.0f);
  EXPECT_FLOAT_EQ(board->scaleH, 1.0f);
}

TEST_F(Construction, TheHelpPopupIsAskedForOnlyOnTheFirstBoard) {
  // The fixture sets this to true so that other tests get no popup; false stands for a first
  // board. Building sets it, and it outlives the board, so the second build schedules nothing.
  ShowHint = false;
  buildBoard(1);
  EXPECT_TRUE(ShowHint);
  EXPECT_TRUE(board->isScheduled("OpenHintScreen"));
  board->removeFromParent();
  buildBoard(2);
  EXPECT_FALSE(board->isScheduled("OpenHintScreen"));
}

}  // namespace
