#pragma once

#include <string>
#include <vector>

#include "tests/support/Json.hpp"

namespace e2e {

using testing_support::Json;

// What must hold on a running board between two touches, read from velmora-sim's state: the cells
// and cardsLeft, even counts, each card's opacity and overlay against the free rule, the pick slots
// and their markers, and a coin balance that is never negative. Returns one line per broken rule.
std::vector<std::string> boardInvariantFaults(const Json& state);

// The coin change between two states is one the game may make: none, -100 per hint, +20 per video,
// or a level's reward (300 in arcade mode, 100 to 500 in timer mode). Empty when it is.
std::string coinChangeFault(int before, int after, bool timerMode);

}  // namespace e2e
