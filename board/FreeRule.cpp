// Which cards are free: nothing directly above, and not held on both sides in the same row and layer.
#include "board/PlayAreaScene.hpp"
#include "engine/Sprite.hpp"

bool PlayAreaScene::isCellFree(int layer, int row, int column) const {
  // Only the cell straight above covers a card; the drawing shift of the next layer does not count.
  if (layer < kBoardLayers - 1 && cardGrid[layer + 1][row][column] == 1) {
    return false;
  }
  // A card in the first or last column is never held from the side.
  if (column >= 1 && column <= kBoardColumns - 2 && cardGrid[layer][row][column - 1] == 1 &&
      cardGrid[layer][row][column + 1] == 1) {
    return false;
  }
  return true;
}

int PlayAreaScene::countFreeCells() const {
  int free = 0;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (cardGrid[layer][row][column] == 1 && isCellFree(layer, row, column)) {
          ++free;
        }
      }
    }
  }
  return free;
}

void PlayAreaScene::resetCardsOpacity() {
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        // Emptied cells keep what their sprites had.
        if (cardGrid[layer][row][column] == 0) {
          continue;
        }
        const bool free = isCellFree(layer, row, column);
        cardOverlays[layer][row][column]->setVisible(!free);
        cardSprites[layer][row][column]->setOpacity(free ? kFreeOpacity : kBlockedOpacity);
      }
    }
  }
}
