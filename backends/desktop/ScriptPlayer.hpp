#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "backends/desktop/InputScript.hpp"

namespace desktop {

// Plays an input script into the window as its steps fall due: taps and the Escape key go through
// SDL's event queue, so they take the mouse's and the keyboard's own paths; waits hold the next
// step back; "memory" and "frames" print their lines; "screenshot" asks for the next frame drawn to be saved;
// "quit" closes the window as its close button does.
class ScriptPlayer {
 public:
  void load(std::vector<ScriptStep> steps) { steps_ = std::move(steps); }
  // The first step is due at `now`.
  void start(double now) { resumeAt_ = now; }

  // Runs the steps due at `now` (seconds) into `window`, with `framesDrawn` frames drawn so far;
  // returns the seconds until the next one (negative: none left).
  double step(double now, SDL_Window* window, std::uint64_t framesDrawn);

  // A screenshot is asked for: the next frame drawn must be saved.
  bool screenshotWanted() const { return !screenshotPath_.empty(); }
  // Saves the frame `renderer` holds (drawn, not yet shown) as the screenshot asked for, as PNG.
  void saveScreenshot(SDL_Renderer* renderer);

 private:
  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  double resumeAt_ = 0.0;
  std::string screenshotPath_;
};

}  // namespace desktop
