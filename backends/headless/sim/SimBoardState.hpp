#pragma once

namespace sim {

class Driver;

// The `board` key of `state`: the running board's counters, flags and pick slots, every dealt card
// and the heads-up buttons; null when no board is running.
void addBoardStateKey(Driver& driver);

}  // namespace sim
