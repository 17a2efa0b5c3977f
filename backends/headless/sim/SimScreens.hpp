#pragma once

namespace sim {

class Driver;

// The screens around the board, for the driver: the state keys `popups` (class
// names of the popups open over the running screen, front-most last), `closingPopups` (those of
// them that have started to close), `screen` (the running
// screen's and the open popups' own buttons by member name; on the level select also its page,
// pageLayer's position and the level buttons' boxes) and `ended` (the application asked to end).
void addScreenCommandsAndState(Driver& driver);

}  // namespace sim
