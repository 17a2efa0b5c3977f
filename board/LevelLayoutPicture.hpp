#pragma once

#include <string_view>

#include "board/LevelLayout.hpp"

// A level layout drawn as text, so that a person can read and edit it: for each row, the same row of
// layers 0 to 3, each a string of 13 characters, 'X' for a card and '.' for an empty cell, column 0 first.
struct LevelLayoutPicture {
  std::string_view rows[kBoardRows][kBoardLayers];
};

// True when every row of every layer is 13 characters of 'X' and '.'. A missing row or layer shows up as
// an empty string and fails too.
constexpr bool isWellFormed(const LevelLayoutPicture& picture) {
  for (const auto& row : picture.rows) {
    for (std::string_view line : row) {
      if (line.size() != kBoardColumns) {
        return false;
      }
      for (char cell : line) {
        if (cell != 'X' && cell != '.') {
          return false;
        }
      }
    }
  }
  return true;
}

// The cells of a well-formed picture in the board's order.
constexpr LevelLayout toLevelLayout(const LevelLayoutPicture& picture) {
  LevelLayout layout{};
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        layout[cellIndex(layer, row, column)] = picture.rows[row][layer][column] == 'X' ? 1 : 0;
      }
    }
  }
  return layout;
}
