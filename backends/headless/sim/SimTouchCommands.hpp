#pragma once

namespace sim {

class Driver;

// `tap X Y`, `down X Y`, `move X Y`, `up X Y`: touches in window pixels, origin top left, y down
// (`tap` is a down and an up between the same two frames).
void addTouchCommands(Driver& driver);

}  // namespace sim
