#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/PlayAreaScene.hpp"
#include "engine/Geometry.hpp"

namespace keyboard {

// Whether a key may focus a card, and where a key's touch on it lands. A card may take the focus
// when a tap somewhere on the surface would find it: where it is the card a player sees (the
// first card of the board's own visiting order under the point, blocked or not), or where a tap
// picks it (a blocked card does not shield a free one below it). A card covered everywhere is
// never reachable.
struct CardReach {
  bool reachable = false;
  // Design space. Where the tap picks this card (a free card), else where it shows and the tap
  // picks no other card; never on a button. Nullopt when no such point exists.
  std::optional<engine::Vec2> touchPoint;
};

// The reach of a board's cards, with `surface` the part of design space a touch can land on and
// `buttons` the boxes (design space) of the screen's buttons. The cards' boxes are read once, when
// it is made, so it is made anew for each look at the board.
class BoardReach {
 public:
  BoardReach(const PlayAreaScene& board, const engine::Rect& surface,
             const std::vector<engine::Rect>& buttons);

  // The reach of the card in `cell` (not reachable when no card is on the board there).
  CardReach of(const CardCell& cell) const;

 private:
  struct Placed {
    CardCell cell;
    engine::Rect box;  // in the board's own coordinates, where its hit test works
    bool free = false;
  };

  const PlayAreaScene& board_;
  engine::Rect surface_;  // in the board's coordinates
  std::vector<engine::Rect> buttons_;
  std::vector<Placed> cards_;
};

// The reach of every card of a board, worked out again only when something it depends on
// changed: the board, which cells hold cards and which of them are free or picked, the surface
// and the buttons' boxes. The cards of a board stand still while they are on it, so where they
// stand is no input.
class ReachMemo {
 public:
  // The reach of the card in each cell of `board` (by flat cell index; not reachable where no card
  // is).
  const std::vector<CardReach>& of(const PlayAreaScene& board, const engine::Rect& surface,
                                   const std::vector<engine::Rect>& buttons);

 private:
  struct Inputs {
    const PlayAreaScene* board = nullptr;
    std::array<std::uint8_t, kBoardCells> cells{};  // 0 no card, 1 free, 2 not free, 3 picked
    std::vector<float> boxes;                       // the surface's and the buttons' edges
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };

  Inputs inputs_;
  std::vector<CardReach> reaches_;
  bool kept_ = false;
};

}  // namespace keyboard
