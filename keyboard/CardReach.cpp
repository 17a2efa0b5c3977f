#include "keyboard/CardReach.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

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
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

}  // namespace

BoardReach::BoardReach(const PlayAreaScene& board, const engine::Rect& surface,
                       const std::vector<engine::Rect>& buttons)
    : board_(board) {
  const engine::AffineTransform toBoard = board.getWorldToNodeTransform();
  surface_ = mapped(toBoard, surface);
  for (const engine::Rect& button : buttons) {
    buttons_.push_back(mapped(toBoard, button));
  }
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = board.cardSprites[layer][row][column];
        if (board.cardGrid[layer][row][column] != 0 && card != nullptr) {
          cards_.push_back({{layer, row, column},
                            card->getBoundingBox(),
                            board.cardPicked[layer][row][column] == 0 &&
                                card->getOpacity() == PlayAreaScene::kFreeOpacity});
        }
      }
    }
  }
}

CardReach BoardReach::of(const CardCell& cell) const {
  CardReach reach;
  const auto self = std::find_if(cards_.begin(), cards_.end(),
                                 [&cell](const Placed& placed) { return placed.cell == cell; });
  if (self == cards_.end()) {
    return reach;
  }
  const engine::Rect box = clippedTo(self->box, surface_);
  if (!hasArea(box)) {
    return reach;
  }
  // The cards whose boxes overlap this one: only they can lie over one of its points.
  struct Near {
    engine::Rect box;
    bool free;
    bool before;  // visited before this card by the board's hit test
  };
  std::vector<Near> near;
  std::vector<engine::Rect> edges = buttons_;
  for (const Placed& other : cards_) {
    if (&other != &*self && overlaps(other.box, box)) {
      edges.push_back(other.box);
      near.push_back({other.box, other.free, PlayAreaScene::visitedBefore(other.cell, cell)});
    }
  }
  std::optional<engine::Vec2> shownAlone;
  for (const engine::Vec2 point : piecesOf(box, edges)) {
    // The overlapping cards say what the hit test will find at the point (a card it visits first
    // hides this one there; a free one also takes the tap); the hit test itself then decides, at
    // the few points worth asking about.
    bool hidden = false;
    bool tapTaken = false;
    bool freeHere = false;
    for (const Near& other : near) {
      if (other.box.containsPoint(point)) {
        hidden = hidden || other.before;
        tapTaken = tapTaken || (other.before && other.free);
        freeHere = freeHere || other.free;
      }
    }
    const bool mayPick = self->free && !tapTaken;
    if (!mayPick && (hidden || self->free)) {
      continue;
    }
    const bool picks = mayPick && board_.cardAt(point, PlayAreaScene::CardsCounted::Free) == cell;
    // Once the hit test has shown the card somewhere, the overlapping cards' word is enough to
    // walk on to a point for the touch.
    if (!picks && !reach.reachable && board_.cardAt(point, PlayAreaScene::CardsCounted::All) != cell) {
      continue;
    }
    reach.reachable = true;
    const bool onButton = std::any_of(buttons_.begin(), buttons_.end(), [point](const engine::Rect& button) {
      return button.containsPoint(point);
    });
    if (onButton) {
      continue;
    }
    if (picks) {
      reach.touchPoint = board_.convertToWorldSpace(point);
      return reach;
    }
    // A card that is not free: a touch where it shows and no free card lies picks nothing.
    if (!freeHere && !board_.cardAt(point, PlayAreaScene::CardsCounted::Free)) {
      shownAlone = board_.convertToWorldSpace(point);
      break;
    }
  }
  reach.touchPoint = shownAlone;
  return reach;
}

const std::vector<CardReach>& ReachMemo::of(const PlayAreaScene& board, const engine::Rect& surface,
                                            const std::vector<engine::Rect>& buttons) {
  Inputs now;
  now.board = &board;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = board.cardSprites[layer][row][column];
        std::uint8_t state = 0;
        if (board.cardGrid[layer][row][column] != 0 && card != nullptr) {
          state = board.cardPicked[layer][row][column] != 0           ? 3
                  : card->getOpacity() == PlayAreaScene::kFreeOpacity ? 1
                                                                      : 2;
        }
        now.cells[static_cast<size_t>(cellIndex(layer, row, column))] = state;
      }
    }
  }
  for (const engine::Rect& box : buttons) {
    now.boxes.insert(now.boxes.end(), {box.minX(), box.minY(), box.maxX(), box.maxY()});
  }
  now.boxes.insert(now.boxes.end(), {surface.minX(), surface.minY(), surface.maxX(), surface.maxY()});
  if (kept_ && now == inputs_) {
    return reaches_;
  }
  const BoardReach reach(board, surface, buttons);
  reaches_.assign(kBoardCells, CardReach{});
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (now.cells[static_cast<size_t>(cellIndex(layer, row, column))] != 0) {
          reaches_[static_cast<size_t>(cellIndex(layer, row, column))] = reach.of({layer, row, column});
        }
      }
    }
  }
  inputs_ = std::move(now);
  kept_ = true;
  return reaches_;
}

}  // namespace keyboard
