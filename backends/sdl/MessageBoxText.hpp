#pragma once

#include <string>
#include <string_view>

namespace sdl {

// The longest line a message box's text gets, in characters: SDL's X11 box draws each line of its
// text as one run, however wide, so a sentence or two would make a box wider than the screen.
constexpr std::size_t kMessageBoxLineLength = 60;

// `text` broken into lines of at most `lineLength` characters at spaces; its own line breaks are
// kept, and a word longer than a line (a long folder name) stands whole on a line of its own.
std::string wrapForMessageBox(std::string_view text, std::size_t lineLength = kMessageBoxLineLength);

}  // namespace sdl
