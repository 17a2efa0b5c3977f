#pragma once

#include "engine/DrawList.hpp"
#include "engine/Geometry.hpp"

namespace headless {

// Drives the engine without a window: a simulated clock advances the director in fixed frames
// (1/60 s unless told otherwise), so timing is exact and fast, and touches arrive in window pixels
// (origin top left, y down) between frames, as a real backend delivers them.
class HeadlessBackend {
 public:
  explicit HeadlessBackend(engine::Size windowSize = {1280.0f, 768.0f}, float frameSeconds = 1.0f / 60.0f);

  engine::Size windowSize() const { return windowSize_; }
  float frameSeconds() const { return frameSeconds_; }

  // Runs `frames` frames.
  void step(int frames = 1);
  // Runs as many whole frames as fit in `seconds` (rounded to the nearest frame).
  void advance(double seconds);
  int framesFor(double seconds) const;

  void touchDown(float x, float y, int id = 0);
  void touchMove(float x, float y, int id = 0);
  void touchUp(float x, float y, int id = 0);
  // Down and up at the same point, within one frame.
  void tap(float x, float y, int id = 0);

  // The frame as it would be drawn now.
  const engine::DrawList& render();

 private:
  engine::Size windowSize_;
  float frameSeconds_;
  engine::DrawList drawList_;
};

}  // namespace headless
