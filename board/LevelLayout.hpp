#pragma once

#include <array>
#include <cstdint>

// The board is four layers of 7 rows by 13 columns. A cell (layer, row, column) is stored at
// layer * 91 + row * 13 + column; layer 0 is the bottom layer, row 0 the top row on screen,
// column 0 the leftmost column.
inline constexpr int kBoardLayers = 4;
inline constexpr int kBoardRows = 7;
inline constexpr int kBoardColumns = 13;
inline constexpr int kBoardCells = kBoardLayers * kBoardRows * kBoardColumns;
inline constexpr int kLevelCount = 68;
// The level select shows the levels four a page, in order.
inline constexpr int kLevelsPerPage = 4;
inline constexpr int kLevelPageCount = (kLevelCount + kLevelsPerPage - 1) / kLevelsPerPage;

constexpr int cellIndex(int layer, int row, int column) {
  return layer * kBoardRows * kBoardColumns + row * kBoardColumns + column;
}

// One level's starting shape: 1 where a card starts, 0 where the cell is empty.
using LevelLayout = std::array<std::int8_t, kBoardCells>;

// The layout of level `level` (1..68), or nullptr for any other number.
const LevelLayout* levelLayout(int level);
