/*
 * Turns a board cell into the spoken words for its place, and finds the cell that holds a given
 * card node. Both scan the board's sprite array afresh and keep nothing between calls.
 */
#include "keyboard/CardPlace.hpp"

#include "engine/Sprite.hpp"

namespace keyboard {
namespace {

// The highest layer of the level's layout; matched cards keep their sprites, so it never sinks.
int topLayerOf(const PlayAreaScene& board) {
  for (int layer = kBoardLayers - 1; layer > 0; --layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (board.cardSprites[layer][row][column] != nullptr) {
          return layer;
        }
      }
    }
  }
  return 0;
}

}  // namespace

std::string placeOfCard(const PlayAreaScene& board, const CardCell& cell) {
  const int top = topLayerOf(board);
  std::string place;
  if (top > 0) {
    // With top layer 2, cell layer 2 gives "top layer", 1 gives "layer 2" and 0 gives "bottom
    // layer".
    place = cell.layer >= top ? "top layer, "
            : cell.layer == 0 ? "bottom layer, "
                              : "layer " + std::to_string(cell.layer + 1) + ", ";
  }
  return place + "row " + std::to_string(cell.row + 1) + ", column " + std::to_string(cell.column + 1);
}

std::optional<CardCell> cellOfCard(const PlayAreaScene& board, const engine::Node* card) {
  // Empty cells hold a null sprite, so without this test a null card would match the first empty
  // cell.
  if (card == nullptr) {
    return std::nullopt;
  }
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (static_cast<const engine::Node*>(board.cardSprites[layer][row][column]) == card) {
          return CardCell{layer, row, column};
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace keyboard
