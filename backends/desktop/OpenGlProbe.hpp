#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "backends/desktop/ChildAnswer.hpp"

namespace desktop {

// What a look at this display's OpenGL found.
struct OpenGlProbeResult {
  enum class Kind {
    NoDirectRendering,  // the display offers none (see glWouldBeSoftware): no OpenGL was made
    Drawn,              // an accelerated renderer was made; `text` is its GL_RENDERER (may be empty)
    Unmade,             // no accelerated renderer could be made; `text` is SDL's reason
    Failed,             // the look itself failed; `text` says how ("it ended by Segmentation fault")
  };
  Kind kind = Kind::Failed;
  std::string text;
};

// How long the default choice waits for the probe: far more than a driver takes to start, even on a
// loaded machine, and little enough that a hung driver only delays the window.
constexpr std::chrono::milliseconds kOpenGlProbeLimit{5000};

// The probe's work, for the child it runs in: starts SDL's video, makes a hidden window and, where the
// display offers direct rendering, an accelerated renderer. Its answer is one line that
// readOpenGlProbe reads. The child ends after it, and the GL driver with it.
std::string probeOpenGlHere();

// Starts probeOpenGlHere in a child process; see ChildAnswer for when that may be done.
std::unique_ptr<ChildAnswer> startOpenGlProbe(std::chrono::milliseconds limit = kOpenGlProbeLimit);

// What a probe's outcome says: a child that gave no answer, or one that cannot be read, is Failed.
OpenGlProbeResult readOpenGlProbe(const ChildAnswer::Outcome& outcome);

}  // namespace desktop
