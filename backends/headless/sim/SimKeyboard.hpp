#pragma once

namespace sim {

class Driver;

// The keyboard, for the driver: `key NAME` (escape is the back key, released; the others go down
// and move or use the focus), and the state keys `focus` (what the focus rests on and whether its
// ring shows) and `announcements` (the lines a screen reader said since the previous state).
void addKeyboardCommandAndState(Driver& driver);

}  // namespace sim
