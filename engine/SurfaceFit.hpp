#pragma once

#include "engine/PixelRect.hpp"

namespace engine {

// The widths per height a drawing surface may have. The game lays itself out on 1024 x 768 and
// squeezes its screens to 0.8 across, so its pictures are drawn square on a 5:3 surface and stay
// within 10 % of their shape from 1.5 to 1.83; the lower end keeps a little room for rounding.
// The web page places its canvas by the same rule before the game starts (web/index.html), so that
// nothing moves at the first frame: a change here goes there too (the browser tests' layout-shift
// check fails otherwise).
inline constexpr double kMinSurfaceAspect = 1.52;
inline constexpr double kMaxSurfaceAspect = 1.83;

// The drawing surface a window (or page) gives the game inside `area`, the part of it that can be
// drawn on: the whole area when its shape is in the range above, else the largest rectangle of the
// nearest shape in range, centred in it (the rest is the letterbox): a tall or square area gives
// a surface as wide as itself, a very wide one a surface as tall as itself. An empty area gives an
// empty surface.
PixelRect fitSurface(PixelRect area);

}  // namespace engine
