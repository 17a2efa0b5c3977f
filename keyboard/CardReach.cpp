#include "keyboard/CardReach.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Sprite.hpp"
#include "keyboard/FocusGeometry.hpp"

namespace keyboard {
namespace {

// A box carried through `transform` (which turns and skews nothing on the board).
engine::Rect mapped(const engine::AffineTransform& transform, const engine::Rect& box) {
  const engine::Vec2 a = transform.apply({box.minX(), box.minY()});
  const engine::Vec2 b = transform.apply({box.maxX(), box.maxY()});
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return hasArea(clippedTo(a, b));
}

}  // namespace

CardReach reachOf(const PlayAreaScene& board, const CardCell& cell, const engine::Rect& surface,
                  const std::vector<engine::Rect>& buttons) {
  CardReach reach;
  const engine::Sprite* card = board.cardSprites[cell.layer][cell.row][cell.column];
  if (card == nullptr || board.cardGrid[cell.layer][cell.row][cell.column] == 0) {
    return reach;
  }
  const bool free = board.cardPicked[cell.layer][cell.row][cell.column] == 0 &&
                    card->getOpacity() == PlayAreaScene::kFreeOpacity;
  // Everything in the board's own coordinates, where its hit test works.
  const engine::AffineTransform toBoard = board.getWorldToNodeTransform();
  const engine::Rect box = clippedTo(card->getBoundingBox(), mapped(toBoard, surface));
  if (!hasArea(box)) {
    return reach;
  }
  std::vector<engine::Rect> boardButtons;
  for (const engine::Rect& button : buttons) {
    boardButtons.push_back(mapped(toBoard, button));
  }
  // The cards whose boxes overlap this one: only they can lie over one of its points.
  struct Near {
    engine::Rect box;
    bool free;
    bool before;  // visited before this card by the board's hit test
  };
  std::vector<Near> near;
  std::vector<engine::Rect> edges = boardButtons;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* other = board.cardSprites[layer][row][column];
        if (board.cardGrid[layer][row][column] == 0 || other == nullptr || other == card) {
          continue;
        }
        const engine::Rect otherBox = other->getBoundingBox();
        if (overlaps(otherBox, box)) {
          edges.push_back(otherBox);
          near.push_back({otherBox,
                          board.cardPicked[layer][row][column] == 0 &&
                              other->getOpacity() == PlayAreaScene::kFreeOpacity,
                          PlayAreaScene::visitedBefore({layer, row, column}, cell)});
        }
      }
    }
  }
  std::optional<engine::Vec2> shownAlone;
  for (const engine::Vec2 point : piecesOf(box, edges)) {
    // A card the hit test visits first and that lies over the point hides this card there; a free
    // one also takes the tap. Such points need no hit test of their own.
    bool hidden = false;
    bool tapTaken = false;
    for (const Near& other : near) {
      if (other.before && other.box.containsPoint(point)) {
        hidden = true;
        tapTaken = tapTaken || other.free;
      }
    }
    if (hidden && (!free || tapTaken)) {
      continue;
    }
    const std::optional<CardCell> seen = board.cardAt(point, PlayAreaScene::CardsCounted::All);
    const std::optional<CardCell> picked = board.cardAt(point, PlayAreaScene::CardsCounted::Free);
    const bool shows = seen == cell;
    const bool picks = picked == cell;
    if (!shows && !picks) {
      continue;
    }
    reach.reachable = true;
    const bool onButton =
        std::any_of(boardButtons.begin(), boardButtons.end(),
                    [point](const engine::Rect& button) { return button.containsPoint(point); });
    if (onButton) {
      continue;
    }
    if (picks) {
      reach.touchPoint = board.convertToWorldSpace(point);
      return reach;
    }
    if (!picked && !shownAlone) {
      shownAlone = board.convertToWorldSpace(point);
      if (!free) {
        break;  // a card that is not free is never picked, so no better point follows
      }
    }
  }
  reach.touchPoint = shownAlone;
  return reach;
}

}  // namespace keyboard
