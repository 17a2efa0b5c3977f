#pragma once

namespace sim {

class Driver;

// The keys the screens take: `key escape` (the back key). What the screens show is in the game's
// state (gamestate/StateReader.hpp).
void addScreenCommandsAndState(Driver& driver);

}  // namespace sim
