#pragma once

#include <string>
#include <vector>

#include "tests/support/Json.hpp"

namespace e2e {

using testing_support::Json;

// What must hold on a running board between two touches, read from velmora-sim's state: the cells
// and cardsLeft, even counts, each card's opacity and overlay against the free rule, the pick slots
// and their markers. Returns one line per broken rule.
std::vector<std::string> boardInvariantFaults(const Json& state);

// The popup flags against the popups open in the running scene: IsPauseScene, IsCoinScene and
// IsVictoryScene each follow their popup (a closing popup or a scene change under way may lag),
// popups open only over the board and one of a kind (besides those on their way out), the board is paused
// exactly while a pause, help or coin popup holds it, and ShowHint is set once a board runs.
std::vector<std::string> popupFlagFaults(const Json& state);

// Every rule above, and a coin balance that is never negative.
std::vector<std::string> invariantFaults(const Json& state);

// Follows the coin balance from one state to the next: it changes only by a hint (-100), a video
// (+20) or the reward of the level just finished (300 in arcade mode; in timer mode 500, 1500
// divided by the whole minutes from 4 to 9, or 100 after ten minutes), in the mode the previous
// state was in.
class CoinWatch {
 public:
  // Starts from the balance in `state`.
  explicit CoinWatch(const Json& state) { remember(state); }

  // The fault in the change since the last state (empty when there is none); remembers `state`.
  std::string look(const Json& state);
  int balance() const { return balance_; }

 private:
  void remember(const Json& state);

  int balance_ = 0;
  bool timerMode_ = false;
};

}  // namespace e2e
