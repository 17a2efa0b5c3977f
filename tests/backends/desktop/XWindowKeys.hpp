#pragma once

#include <string>

// Reaches another program's windows on an X display, as a player would. Kept apart from the tests,
// since Xlib's macros (None, True, Bool) clash with GoogleTest's names.

// True when a window titled `title` is on `display` (":N").
bool xWindowExists(const std::string& display, const std::string& title);
// The width in pixels of the window titled `title`, or 0 when there is none.
int xWindowWidth(const std::string& display, const std::string& title);
// Presses and releases Return in the window titled `title`; false when there is none.
bool xPressReturnIn(const std::string& display, const std::string& title);
// How many colours the window titled `title` shows, counted up to `most`; -1 when there is none.
int xWindowColours(const std::string& display, const std::string& title, int most);
