#pragma once

namespace desktop {

// Chooses which lines of the game's log the terminal (standard error) shows: warnings and errors,
// or every line with --verbose or VELMORA_LOG=debug (`environment`, null when unset). The game's
// diagnostics run to thousands of lines a level, which would fill a desktop's journal; the log
// keeps every line whatever the terminal shows. An unknown VELMORA_LOG is said as a warning.
void chooseTerminalLog(bool verbose, const char* environment);

}  // namespace desktop
