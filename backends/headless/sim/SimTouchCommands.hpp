#pragma once

namespace sim {

class Driver;

// `down X Y`, `move X Y`, `up X Y` and `tap X Y` (down and up in one frame): one finger, in window
// pixels with the origin at the top left and y down.
void addTouchCommands(Driver& driver);

}  // namespace sim
