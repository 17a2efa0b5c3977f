#pragma once

#include <array>
#include <cstdint>

#include "board/LevelLayout.hpp"
#include "keyboard/CardReach.hpp"
#include "keyboard/FocusScope.hpp"

namespace engine {
class Scene;
}

namespace keyboard {

// The focus scope of the running game, built again only when what it lists or says may have
// changed: another running scene, a change of the tree (a node added, removed or freed, shown,
// hidden, faded, re-ordered or given another picture), a popup starting to close, the board's grid,
// picks or count of cards, or a process-wide value that a title or label names. Where the elements
// stand is no input: a kept scope's boxes are those of its build, so a reader of every box (a step
// of the arrow keys, a touch point) asks for a fresh scope, and a reader of one takes it anew from
// the element's node.
class FocusCache {
 public:
  // The scope as the game stands now, kept from an earlier call when nothing it depends on changed.
  const FocusScope& current();
  // The scope built now, whatever changed.
  const FocusScope& fresh();
  // True when the last current() or fresh() built the scope.
  bool builtLast() const { return builtLast_; }

 private:
  // Everything but the tree and the popups' closing that the scope reads.
  struct Inputs {
    const engine::Scene* scene = nullptr;
    std::uint64_t treeRevision = 0;
    int whichLevel = 0;
    int page = 0;
    bool timerMode = false;
    bool music = false;
    bool effects = false;
    // The board that owns the focus, with its grid, picks and count (zero without one).
    const PlayAreaScene* board = nullptr;
    std::array<std::int8_t, kBoardCells> grid{};
    std::array<std::uint8_t, kBoardCells> picked{};
    std::int32_t cardsLeft = 0;

    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  // The inputs now, with `board`'s state (it must still exist).
  static Inputs inputsNow(const PlayAreaScene* board);
  // True when the kept scope still says what a fresh one would.
  bool keptHolds() const;

  FocusScope scope_;
  // Which cards a key may reach changes far less often than the tree: kept across builds.
  ReachMemo reaches_;
  Inputs inputs_;
  bool kept_ = false;
  bool builtLast_ = false;
};

}  // namespace keyboard
