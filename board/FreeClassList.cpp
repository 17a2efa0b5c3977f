/*
 * Gathers the match classes of the board's free cards and orders them so that each class appears
 * once at the front, with its further copies behind. The board scan supplies classes by layer, row
 * and column, and the split keeps that order within both parts. The scan also logs the free cards
 * and those not yet picked.
 */
#include "board/FreeClassList.hpp"

#include <array>
#include <cassert>

#include <cstdio>

#include "board/CardFaces.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"

// For {5, 30, 5, 7, 30} the result is {5, 30, 7, 5, 30} with repeatsBegin 3. A class held by three
// cards leaves two repeats. Empty input gives an empty list with repeatsBegin 0.
FreeClassList splitFreeClasses(const std::vector<int>& classes) {
  // Classes are below 42, so a flat table stands in for a set of seen classes.
  std::array<bool, kFaceCount> seen{};
  FreeClassList list;
  list.classes.resize(classes.size());
  std::size_t front = 0;
  std::size_t repeatCount = 0;
  for (const int matchClass : classes) {
    assert(matchClass >= 0 && matchClass < kFaceCount);
    if (!seen[static_cast<std::size_t>(matchClass)]) {
      seen[static_cast<std::size_t>(matchClass)] = true;
      list.classes[front++] = matchClass;
    } else {
      ++repeatCount;
    }
  }
  // Second pass writes the repeats behind the first occurrences, keeping their order.
  seen = {};
  std::size_t back = front;
  for (const int matchClass : classes) {
    if (!seen[static_cast<std::size_t>(matchClass)]) {
      seen[static_cast<std::size_t>(matchClass)] = true;
    } else {
      list.classes[back++] = matchClass;
    }
  }
  // Both passes apply the same test, so the repeats must fill the list exactly.
  assert(back == front + repeatCount);
  list.repeatsBegin = front;
  return list;
}

FreeClassList PlayAreaScene::collectFreeClasses() {
  std::vector<int> freeClasses;
  freeClasses.reserve(static_cast<std::size_t>(kBoardCells));
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = cardSprites[layer][row][column];
        // Opacity is what marks a card as free here, so it has to be up to date before this call.
        if (card != nullptr && card->getOpacity() == kFreeOpacity) {
          // The tag is the match class, so different faces of one class, such as 30 and 31, count
          // as repeats.
          freeClasses.push_back(card->getTag());
          engine::logNumbered("visible=", card->getTag());
        }
      }
    }
  }
  // Every card still on the board; taken cards keep their picked flag.
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = cardSprites[layer][row][column];
        if (card != nullptr && cardPicked[layer][row][column] != 1) {
          engine::logNumbered("all=", card->getTag());
        }
      }
    }
  }
  FreeClassList list = splitFreeClasses(freeClasses);
  std::fputs("Here are the dups:\n", stdout);
  for (const int matchClass : list.repeats()) {
    std::printf("%d ", matchClass);
  }
  return list;
}
