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
  std::vector<engine::Rect> edges = boardButtons;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* other = board.cardSprites[layer][row][column];
        if (board.cardGrid[layer][row][column] != 0 && other != nullptr && other != card &&
            overlaps(other->getBoundingBox(), box)) {
          edges.push_back(other->getBoundingBox());
        }
      }
    }
  }
  std::optional<engine::Vec2> shownAlone;
  for (const engine::Vec2 point : piecesOf(box, edges)) {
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
