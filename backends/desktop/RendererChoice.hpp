#pragma once

#include <SDL.h>

namespace desktop {

// Whether OpenGL in this window would be drawn by the processor anyway: an X server that offers
// no direct rendering (neither DRI3 nor DRI2 for Mesa, nor NVIDIA's NV-GLX; Xvfb offers none). There a
// software GL driver gives nothing SDL's own software renderer does not, and costs a compiler's worth of
// memory and a tenth of a second to start. False wherever it cannot tell (other video drivers).
bool glWouldBeSoftware(SDL_Window* window);

}  // namespace desktop
