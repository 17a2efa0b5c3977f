/*
 * Keeps one built focus scope and hands it out for as long as a snapshot of the state behind it
 * still matches. A failed match rebuilds the scope and then takes a new snapshot. Callers get a
 * reference to the single kept scope, so the next rebuild changes what they hold.
 */
#include "keyboard/FocusCache.hpp"

#include <algorithm>

#include "app/PlayerState.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"

namespace keyboard {
namespace {

const engine::Scene* runningScene() {
  const engine::Director* director = engine::Director::peekInstance();
  return director != nullptr ? director->getRunningScene() : nullptr;
}

}  // namespace

FocusCache::Inputs FocusCache::inputsNow(const PlayAreaScene* board) {
  Inputs now;
  now.scene = runningScene();
  now.treeRevision = engine::Node::treeRevision();
  now.whichLevel = WhichLevel;
  now.page = CureentPageLavelScene2;
  now.timerMode = IsTimerMode;
  now.music = IsBgMusic;
  now.effects = isEffectOn;
  now.board = board;
  if (board != nullptr) {
    // Copies the layered array as one flat run of kBoardCells values.
    std::copy_n(&board->cardGrid[0][0][0], kBoardCells, now.grid.begin());
    std::copy_n(&board->cardPicked[0][0][0], kBoardCells, now.picked.begin());
    now.cardsLeft = board->cardsLeft;
  }
  return now;
}

bool FocusCache::keptHolds() const {
  // The tree first: while its revision stands still no node the scope names has been freed, so
  // the board and the popups may be read.
  if (!kept_ || runningScene() != inputs_.scene || engine::Node::treeRevision() != inputs_.treeRevision) {
    return false;
  }
  // Inputs records no closing popup, so the owner is asked for again here.
  return scope_.ownerNow() == scope_.owner && inputsNow(scope_.board) == inputs_;
}

const FocusScope& FocusCache::current() {
  if (keptHolds()) {
    builtLast_ = false;
    return scope_;
  }
  return fresh();
}

const FocusScope& FocusCache::fresh() {
  // The reach memo outlives the scope, so a rebuild can reuse unchanged card reaches.
  scope_ = currentFocusScope(&reaches_);
  inputs_ = inputsNow(scope_.board);
  kept_ = true;
  builtLast_ = true;
  return scope_;
}

}  // namespace keyboard
