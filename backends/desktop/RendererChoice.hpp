#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>

#include "backends/desktop/OpenGlProbe.hpp"

namespace desktop {

// Whether OpenGL in this window would be drawn by the processor anyway: an X server that offers
// no direct rendering (neither DRI3 nor DRI2 for Mesa, nor NVIDIA's NV-GLX; Xvfb offers none). There a
// software GL driver gives nothing SDL's own software renderer does not, and costs a compiler's worth of
// memory and a tenth of a second to start. False wherever it cannot tell (other video drivers).
bool glWouldBeSoftware(SDL_Window* window);

// Whether an OpenGL renderer string (GL_RENDERER) names one of Mesa's software rasterisers
// (llvmpipe, softpipe, swrast, the last reporting itself as "Software Rasterizer"), in any case and
// anywhere in the string (zink over llvmpipe is still drawn by the processor). An empty string,
// where it could not be read, names none.
bool namesSoftwareRasteriser(std::string_view glRenderer);

// The GL_RENDERER string of the OpenGL context an accelerated SDL renderer just made is drawing
// with; empty when the renderer is not an OpenGL one or the string cannot be read.
std::string glRendererName(SDL_Renderer* renderer);

// The default choice on what a look at OpenGL found: the software renderer where the display offers
// no direct rendering, where OpenGL is a software rasteriser, and where the look failed (a driver that
// crashed or hung there would do the same in the game); else the accelerated one.
struct AutomaticChoice {
  bool software = false;
  std::string why;     // the reason --verbose gives ("the display offers no direct rendering, ...")
  std::string unmade;  // when not empty, the accelerated renderer cannot be made, for this reason
};
AutomaticChoice chooseFromProbe(const OpenGlProbeResult& probe);

// Makes one of the two kinds of renderer (software or accelerated): null, with SDL's reason in
// `reason`, when it cannot be made.
using RendererMaker = std::function<SDL_Renderer*(bool software, std::string& reason)>;

// The renderer of the kind asked for, else the other kind: a display the one cannot draw on (a
// depth of 30 or 8 bits defeats SDL's software renderer; no GL there defeats the other) may still
// take the other. Each failure before the last is logged; when neither can be made, null with
// `error` naming both and why.
SDL_Renderer* makeRenderer(bool software, const RendererMaker& make, std::string& error);

}  // namespace desktop
