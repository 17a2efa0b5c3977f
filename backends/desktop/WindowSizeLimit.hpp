#pragma once

#include <SDL.h>

namespace desktop {

// SDL's software renderer draws a window up to this many pixels a side; past it (10000 here) it
// crashes inside its present.
constexpr int kSoftwareRendererMaxSide = 8192;

// `asked` made to fit what the display `displayIndex` shows (its usable area) and, once there is
// one, what `renderer` can draw (null: no renderer yet). Each side is clamped on its own; a side
// already small enough is kept.
SDL_Point clampWindowSize(SDL_Point asked, int displayIndex, SDL_Renderer* renderer);

}  // namespace desktop
