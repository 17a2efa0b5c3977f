#pragma once

#include <SDL.h>

namespace desktop {

// The picture in the asset folder that the window manager shows for the game's window.
inline constexpr const char* kWindowIconFile = "icon_128.png";

// Gives `window` the game's icon (the window manager's title bar, task bar and window switcher show
// it). A missing or unreadable icon is logged and leaves the window manager's default.
bool setWindowIcon(SDL_Window* window);

}  // namespace desktop
