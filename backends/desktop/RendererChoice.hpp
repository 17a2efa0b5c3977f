#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace desktop {

// Whether OpenGL in this window would be drawn by the processor anyway: an X server that offers
// no direct rendering (neither DRI3 nor DRI2 for Mesa, nor NVIDIA's NV-GLX; Xvfb offers none). There a
// software GL driver gives nothing SDL's own software renderer does not, and costs a compiler's worth of
// memory and a tenth of a second to start. False wherever it cannot tell (other video drivers).
bool glWouldBeSoftware(SDL_Window* window);

// Makes one of the two kinds of renderer (software or accelerated): null, with SDL's reason in
// `reason`, when it cannot be made.
using RendererMaker = std::function<SDL_Renderer*(bool software, std::string& reason)>;

// The renderer of the kind asked for, else the other kind: a display the one cannot draw on (a
// depth of 30 or 8 bits defeats SDL's software renderer; no GL there defeats the other) may still
// take the other. Each failure before the last is logged; when neither can be made, null with
// `error` naming both and why.
SDL_Renderer* makeRenderer(bool software, const RendererMaker& make, std::string& error);

}  // namespace desktop
