#pragma once

#include "engine/Geometry.hpp"

namespace engine {

// One finger (or the mouse). `locationInView` is in window pixels, origin top left, y down;
// `location` is the same point in design space (origin bottom left, y up).
struct Touch {
  int id = 0;
  Vec2 locationInView;
  Vec2 location;

  Vec2 getLocation() const { return location; }
  Vec2 getLocationInView() const { return locationInView; }
};

// What a touch handler is given beside the touch; kept for the handlers' familiar signature.
struct Event {};

}  // namespace engine
