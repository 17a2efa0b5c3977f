// Re-dealing the faces of the cards on the board among their cells until the board offers a move.
#include <algorithm>
#include <cassert>
#include <cstdio>

#include "board/CardFaces.hpp"
#include "board/PlayAreaScene.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "toolkit/ButtonFeedback.hpp"
#include "toolkit/SpriteEffects.hpp"

namespace {

// A card found on a card of its own class forces another re-deal while shuffleRetries is at most
// this; so at most 30 such findings in a row are re-dealt before the stacking is accepted.
constexpr int kStackingBudget = 29;
// After this many random re-deals in a row without a move, the next one puts a matching pair on two
// free cells, so a re-deal always ends quickly.
constexpr int kRandomRedealsBeforeHelp = 20;

}  // namespace

void PlayAreaScene::shuffle() {
  undoPendingPick();
  removeHintHighlights();
  if (cardsLeft == 0) {
    return;  // nothing to re-deal
  }
  // Faces move but cards never change cells, so which cells are free stays as it is. Every class is
  // on the board an even number of times, so any two free cells can be given a matching pair; with
  // fewer than two free cells no re-deal can ever offer a move.
  if (countFreeCells() < 2) {
    takeOffStuckCards();
    return;
  }
  int redealsWithoutMove = 0;
  for (;;) {
    redealOnce(redealsWithoutMove >= kRandomRedealsBeforeHelp);
    if (reshuffleNeeded) {
      reshuffleNeeded = false;
      continue;
    }
    shuffleRetries = 0;
    resetCardsOpacity();
    if (CheckPossibleMoves()) {
      shuffleRetries = 0;
      return;
    }
    ++redealsWithoutMove;
  }
}

void PlayAreaScene::redealOnce(bool placeMatchingPair) {
  // The cards still on the board, in collecting order (bottom layer first, top row first).
  std::vector<DealtPair> pairs;
  pairs.reserve(static_cast<std::size_t>(cardsLeft));
  auto takesPart = [this](int layer, int row, int column) {
    return cardSprites[layer][row][column] != nullptr && cardGrid[layer][row][column] != 0 &&
           cardPicked[layer][row][column] != 1;
  };
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (takesPart(layer, row, column)) {
          const engine::Sprite* card = cardSprites[layer][row][column];
          pairs.push_back({card->getTag(), nameNumberOfCard(*card)});
        }
      }
    }
  }
  std::mt19937 generator = makeShuffleGenerator();
  std::shuffle(pairs.begin(), pairs.end(), generator);

  if (placeMatchingPair) {
    // Re-facing order is top layer first, bottom row first: find the list positions of the free cells.
    std::vector<std::size_t> freePositions;
    std::size_t position = 0;
    for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
      for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          if (takesPart(layer, row, column)) {
            if (isCellFree(layer, row, column)) {
              freePositions.push_back(position);
            }
            ++position;
          }
        }
      }
    }
    if (freePositions.size() >= 2) {
      std::shuffle(freePositions.begin(), freePositions.end(), generator);
      const std::size_t first = freePositions[0];
      const std::size_t second = freePositions[1];
      // Each class is on the board an even number of times, so the first free card has a partner.
      bool partnered = false;
      for (std::size_t i = 0; i < pairs.size() && !partnered; ++i) {
        if (i != first && pairs[i].matchClass == pairs[first].matchClass) {
          std::swap(pairs[i], pairs[second]);
          partnered = true;
        }
      }
      assert(partnered && "every match class is on the board an even number of times");
    }
  }

  std::size_t next = 0;
  char picture[32];
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (!takesPart(layer, row, column)) {
          continue;
        }
        const DealtPair& pair = pairs[next++];
        engine::Sprite* card = cardSprites[layer][row][column];
        std::snprintf(picture, sizeof picture, "card_%d.png",
                      pair.faceNumber != 0 ? pair.faceNumber : pair.matchClass);
        card->setTexture(picture);
        card->setName(std::to_string(pair.faceNumber));
        card->setTag(pair.matchClass);
        card->setOpacity(kFreeOpacity);
      }
    }
  }

  for (int layer = kBoardLayers - 1; layer >= 1; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (takesPart(layer, row, column) && cardGrid[layer - 1][row][column] != 0 &&
            cardSprites[layer][row][column]->getTag() == cardSprites[layer - 1][row][column]->getTag() &&
            shuffleRetries <= kStackingBudget) {
          ++shuffleRetries;
          reshuffleNeeded = true;
        }
      }
    }
  }
}

void PlayAreaScene::takeOffStuckCards() {
  engine::log("No move can ever be made: taking the last %d cards off", cardsLeft);
  // In pairs from the top, each pair as a match takes it: sound, bursts and shrink.
  CardCell pending;
  bool havePending = false;
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (cardGrid[layer][row][column] == 0) {
          continue;
        }
        const CardCell cell{layer, row, column};
        if (!havePending) {
          pending = cell;
          havePending = true;
          continue;
        }
        havePending = false;
        engine::Sprite* first = spriteAt(pending);
        engine::Sprite* second = spriteAt(cell);
        toolkit::playEffect("right_tap.mp3");
        engine::log("remove = %d - %d", first->getTag(), second->getTag());
        AddParticle(this, "CardTap.plist", first->getPosition(), false, true, 999);
        AddParticle(this, "CardTap.plist", second->getPosition(), false, true, 999);
        for (const CardCell& taken : {pending, cell}) {
          engine::Sprite* card = spriteAt(taken);
          card->setOpacity(kBlockedOpacity);
          card->runAction(engine::ScaleTo::create(0.1f, 0.0f));
          cardPicked[taken.layer][taken.row][taken.column] = 1;
          cardGrid[taken.layer][taken.row][taken.column] = 0;
        }
        cardsLeft -= 2;
      }
    }
  }
  if (cardsLeft == 0) {
    announceLevelDone();
  }
}
