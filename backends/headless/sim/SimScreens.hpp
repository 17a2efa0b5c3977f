#pragma once

namespace sim {

class Driver;

// The keys the game takes: `key NAME` (escape is the back key, heard as it comes up; return,
// space, left, right, up, down, tab, shift-tab, h, s, p and f1 go down and move or use the
// keyboard focus). What the screens show, the focus and what was said are in the game's state
// (gamestate/StateReader.hpp).
void addScreenCommandsAndState(Driver& driver);

}  // namespace sim
