/*
 * Checks the starting layouts of the 68 levels and the conversion of text pictures into layouts.
 * Small helpers work out card counts, stacking and free cards from single cells, all through
 * holdsCard(). EveryLevel applies general rules once per level, and the plain tests then compare
 * chosen levels with row masks and per-layer totals. The picture tests cover isWellFormed(), which
 * judges the shape of a picture, and toLevelLayout(), which turns it into cells. Levels count from
 * 1, while layers, rows, columns and cells count from 0.
 */
#include "board/LevelLayout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "board/LevelLayoutPicture.hpp"

namespace {

// The number of cards each level starts with, level 1 first.
constexpr std::array<int, kLevelCount> kCardCounts = {
    140, 112, 210, 150, 178, 164, 140, 172, 134, 172,  // levels 1-10
    140, 184, 148, 180, 184, 132, 132, 196, 160, 122,  // levels 11-20
    144, 114, 88,  136, 132, 170, 110, 156, 134, 144,  // levels 21-30
    148, 108, 174, 164, 92,  128, 178, 148, 132, 118,  // levels 31-40
    136, 158, 72,  280, 120, 122, 146, 212, 154, 76,   // levels 41-50
    146, 132, 112, 110, 94,  94,  126, 192, 202, 130,  // levels 51-60
    126, 146, 120, 160, 150, 146, 158, 142,            // levels 61-68
};

// The only levels where a card stands over an empty cell of the layer below.
const std::set<int> kLevelsStackedOverEmptyCells = {2, 5, 6, 7, 9, 63, 68};

// Treats any nonzero cell as a card, so a stray 2 would be counted too; a separate test pins the
// cells to 0 and 1. Callers keep all three indices inside the board.
bool holdsCard(const LevelLayout& layout, int layer, int row, int column) {
  return layout[cellIndex(layer, row, column)] != 0;
}

int cardsInLayer(const LevelLayout& layout, int layer) {
  int cards = 0;
  for (int row = 0; row < kBoardRows; ++row) {
    for (int column = 0; column < kBoardColumns; ++column) {
      cards += holdsCard(layout, layer, row, column) ? 1 : 0;
    }
  }
  return cards;
}

int cardCount(const LevelLayout& layout) {
  int cards = 0;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    cards += cardsInLayer(layout, layer);
  }
  return cards;
}

// Cards on layers 1 to 3 with an empty cell directly below them.
int cardsOverEmptyCells(const LevelLayout& layout) {
  int cards = 0;
  // Starts at layer 1 so that layer - 1 stays valid. In level 2, mask 00e0 on layer 1, row 1 has a
  // card in column 6 while 0ca6 below it has none there, so that card counts.
  for (int layer = 1; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (holdsCard(layout, layer, row, column) && !holdsCard(layout, layer - 1, row, column)) {
          ++cards;
        }
      }
    }
  }
  return cards;
}

// A card is blocked when the cell directly above holds a card, or when it is in columns 1 to 11 and both
// its side neighbours in the same layer and row hold cards; otherwise it is free.
int freeCards(const LevelLayout& layout) {
  int cards = 0;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (!holdsCard(layout, layer, row, column)) {
          continue;
        }
        const bool covered = layer + 1 < kBoardLayers && holdsCard(layout, layer + 1, row, column);
        // The column range is tested before the neighbours, so column 0 never reads column -1 and
        // column 12 never reads column 13. In level 1, layer 0, row 0 is full with nothing above
        // it: columns 1 to 11 are boxed in and only columns 0 and 12 are free.
        const bool boxedIn = column >= 1 && column <= kBoardColumns - 2 &&
                             holdsCard(layout, layer, row, column - 1) &&
                             holdsCard(layout, layer, row, column + 1);
        cards += covered || boxedIn ? 0 : 1;
      }
    }
  }
  return cards;
}

class EveryLevel : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so layout() is not
    // dereferenced there when the pointer is null.
    ASSERT_NE(levelLayout(level()), nullptr) << "level " << level() << " has no layout";
  }
  int level() const { return GetParam(); }
  const LevelLayout& layout() const { return *levelLayout(level()); }
};

TEST_P(EveryLevel, StartsWithItsCardCount) {
  EXPECT_EQ(cardCount(layout()), kCardCounts[level() - 1]) << "level " << level();
}

TEST_P(EveryLevel, HoldsOnlyZeroAndOneAndUsesAllFourLayers) {
  for (int cell = 0; cell < kBoardCells; ++cell) {
    // Stops at the first bad cell instead of reporting each one. int{} makes the value print as a
    // number even if the cell type is a character type.
    ASSERT_TRUE(layout()[cell] == 0 || layout()[cell] == 1)
        << "level " << level() << " cell " << cell << " holds " << int{layout()[cell]};
  }
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    EXPECT_GT(cardsInLayer(layout(), layer), 0)
        << "level " << level() << " leaves layer " << layer << " empty";
  }
}

TEST_P(EveryLevel, StandsCardsOverEmptyCellsOnlyWhereIntended) {
  // Works in both directions: a listed level needs at least one such card, and an unlisted level
  // must have none.
  const bool expected = kLevelsStackedOverEmptyCells.count(level()) != 0;
  EXPECT_EQ(cardsOverEmptyCells(layout()) > 0, expected)
      << "level " << level() << " has " << cardsOverEmptyCells(layout()) << " cards over empty cells";
}

TEST_P(EveryLevel, LeavesAtLeastTwoCardsFreeAtTheStart) {
  // A move takes two free cards, so fewer would leave no first move. Only positions are judged
  // here, since a layout holds no classes.
  EXPECT_GE(freeCards(layout()), 2) << "level " << level();
}

// testing::Range leaves out its end, so kLevelCount + 1 is needed to include level 68.
INSTANTIATE_TEST_SUITE_P(LevelLayout, EveryLevel, testing::Range(1, kLevelCount + 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

TEST(LevelLayout, NoTwoLevelsAreEqual) {
  for (int first = 1; first <= kLevelCount; ++first) {
    // Starting at first + 1 compares each pair once and no level with itself: 68 * 67 / 2 = 2278
    // comparisons. Both pointers are dereferenced unchecked, so levels 1 to 68 must all have a
    // layout.
    for (int second = first + 1; second <= kLevelCount; ++second) {
      EXPECT_NE(*levelLayout(first), *levelLayout(second)) << "levels " << first << " and " << second;
    }
  }
}

TEST(LevelLayout, LevelsOutsideOneToSixtyEightHaveNoLayout) {
  // 0 and 69 lie directly outside the range and catch an off-by-one at either end.
  for (int level : {0, 69, -1, 1000}) {
    EXPECT_EQ(levelLayout(level), nullptr) << "level " << level;
  }
}

// Fixed layouts written as row masks: per layer seven hexadecimal numbers, row 0 first, bit c set when
// column c holds a card.
struct MaskedLevel {
  int level;
  std::array<const char*, kBoardLayers> layers;
};

// Bit 0 is column 0, so the last digit of a mask describes columns 0 to 3. In level 18, 1319 on
// layer 1, row 2 means cards in columns 0, 3, 4, 8, 9 and 12.
constexpr MaskedLevel kMaskedLevels[] = {
    {1,
     {"1fff 07fc 0ffe 1fff 0ffe 07fc 1fff", "0000 03f8 03f8 03f8 03f8 03f8 0000",
      "0000 0000 01f8 01f8 01f8 0000 0000", "0000 0000 0060 00f0 0060 0000 0000"}},
    {2,
     {"0ffe 0ca6 0110 0208 0404 0802 1fff", "0040 00e0 0150 02a8 0514 0a0a 1fff",
      "0040 00e0 0150 02e8 0554 0a4a 1fff", "0000 0040 0040 00e0 0040 0040 0000"}},
    {3,
     {"1fff 0ffe 1fff 0fbe 1fff 0ffe 1fff", "1555 0aaa 1555 0aaa 1555 0aaa 1555",
      "0554 0aaa 1555 0aaa 1555 0aaa 0554", "0554 02a8 1555 0aaa 1555 02a8 0554"}},
    {10,
     {"01f0 10e1 1843 1fff 1843 10e1 01f0", "01f0 10e1 1843 1fff 1843 10e1 01f0",
      "01f0 10e1 1843 1fff 1843 10e1 01f0", "01f0 10e1 1843 1fff 1843 10e1 01f0"}},
    {18,
     {"1fff 1fff 1fff 1fff 1fff 1fff 1fff", "1fff 1001 1319 1319 10a1 1041 1fff",
      "1fff 1001 1319 1319 10a1 1041 1fff", "0000 0000 0318 0318 00a0 0040 0000"}},
    {23,
     {"1555 0aaa 0554 02a8 0150 00a0 0040", "1041 0aaa 0554 02a8 0150 00a0 0040",
      "1041 08a2 0454 0208 0150 00a0 0040", "1001 08a2 0444 0208 0150 00a0 0040"}},
    {43,
     {"0444 0248 01f0 07fc 01f0 0248 0444", "0404 0248 0040 05f4 0040 0248 0404",
      "0404 0208 0040 04e4 0040 0208 0404", "0404 0000 0000 0444 0000 0000 0404"}},
    {44,
     {"1fff 1fbf 1fbf 1e0f 1fbf 1fbf 1fff", "1fff 1fbf 1f1f 1c07 1f1f 1fbf 1fff",
      "1fff 1f1f 1e0f 1803 1e0f 1f1f 1fff", "1fff 1e0f 1c07 1001 1c07 1e0f 1fff"}},
    {68,
     {"0e1c 0e1c 0408 1fff 0408 0e1c 0e1c", "0e1c 0e1c 0408 07fc 0408 0e1c 0e1c",
      "0e1c 0e1c 0408 02e8 0408 0e1c 0e1c", "0e1c 0e1c 0408 0150 0408 0e1c 0e1c"}},
};

TEST(LevelLayout, FixedLevelsMatchTheirRowMasks) {
  for (const MaskedLevel& masked : kMaskedLevels) {
    const LevelLayout& layout = *levelLayout(masked.level);
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      std::istringstream masks(masked.layers[layer]);
      for (int row = 0; row < kBoardRows; ++row) {
        unsigned mask = 0;
        // Extraction fails when a string holds fewer than seven numbers, and the assertion then
        // ends the test before a wrong mask is compared.
        ASSERT_TRUE(masks >> std::hex >> mask) << "level " << masked.level << " layer " << layer;
        for (int column = 0; column < kBoardColumns; ++column) {
          EXPECT_EQ(holdsCard(layout, layer, row, column), ((mask >> column) & 1U) != 0)
              << "level " << masked.level << " layer " << layer << " row " << row << " column " << column;
        }
      }
    }
  }
}

TEST(LevelLayout, FixedLevelsHaveTheirCardsPerLayer) {
  struct Case {
    int level;
    std::array<int, kBoardLayers> cards;
  };
  // Per-layer numbers notice cards that moved between layers while the total stayed right. For
  // level 1, layer 0 the masks give 13 + 9 + 11 + 13 + 11 + 9 + 13 = 79, and 79 + 35 + 18 + 8 is
  // the level's total of 140.
  const Case cases[] = {
      {1, {79, 35, 18, 8}},  {10, {43, 43, 43, 43}}, {18, {91, 47, 47, 11}},
      {43, {31, 19, 15, 7}}, {44, {82, 76, 66, 56}},
  };
  for (const Case& c : cases) {
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      EXPECT_EQ(cardsInLayer(*levelLayout(c.level), layer), c.cards[layer])
          << "level " << c.level << " layer " << layer;
    }
  }
}

// A picture with one card at layer 2, row 5, column 12 and everything else empty.
constexpr LevelLayoutPicture kOneCard = {{
    {".............", ".............", ".............", "............."},
    {".............", ".............", ".............", "............."},
    {".............", ".............", ".............", "............."},
    {".............", ".............", ".............", "............."},
    {".............", ".............", ".............", "............."},
    {".............", ".............", "............X", "............."},
    {".............", ".............", ".............", "............."},
}};

TEST(LevelLayoutPicture, PutsEachCharacterInItsCell) {
  // static_assert and constexpr make the compiler run both functions, so the build breaks if
  // either stops working in constant expressions.
  static_assert(isWellFormed(kOneCard));
  constexpr LevelLayout layout = toLevelLayout(kOneCard);
  for (int cell = 0; cell < kBoardCells; ++cell) {
    // A picture lists rows first, with the four layers side by side, while cellIndex() takes the
    // layer first. Swapped indices would put the card in another cell.
    EXPECT_EQ(layout[cell], cell == cellIndex(2, 5, 12) ? 1 : 0) << "cell " << cell;
  }
}

TEST(LevelLayoutPicture, RejectsRowsThatAreNotThirteenCardsOrGaps) {
  struct Case {
    const char* why;
    std::string_view line;
  };
  const Case cases[] = {
      {"too short", "............"},   {"too long", ".............."}, {"lower-case card", "......x......"},
      {"other mark", "......O......"}, {"space", "...... ......"},     {"missing", ""},
  };
  for (const Case& c : cases) {
    LevelLayoutPicture picture = kOneCard;
    // Changes one line in a fresh copy of a well-formed picture, so a rejection can come only from
    // that line.
    picture.rows[3][1] = c.line;
    EXPECT_FALSE(isWellFormed(picture)) << c.why;
  }
}

TEST(LevelLayoutPicture, RejectsAMissingRowOrLayer) {
  // C++ accepts an aggregate with too few initialisers and value-initialises the rest, so a
  // forgotten row or layer still compiles. isWellFormed() has to notice it.
  constexpr LevelLayoutPicture kSixRows = {{
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
  }};
  constexpr LevelLayoutPicture kThreeLayers = {{
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
      {".............", ".............", ".............", "............."},
  }};
  EXPECT_FALSE(isWellFormed(kSixRows));
  EXPECT_FALSE(isWellFormed(kThreeLayers));
}

}  // namespace
