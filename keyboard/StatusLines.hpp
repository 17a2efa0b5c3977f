#pragma once

#include <string>

namespace keyboard {

struct FocusScope;

// The lines a key asks for rather than an event brings.
// I: how the game stands. On a board (popups over it included): the level, its mode, the tiles
// left, the clock in timer mode and the coins; on the level select its page and mode and the
// coins; elsewhere the coins.
std::string statusLine(const FocusScope& scope);
// L: the focused element's line, a card's with where it lies.
std::string whereLine(const FocusScope& scope, int index);
// The keys, said when the help opens while the keyboard is in use.
std::string keysLine();

}  // namespace keyboard
