#pragma once

#include "engine/KeyCode.hpp"

namespace engine {

// The game's keyboard layer as the director sees it: it hears the keys that move and use the
// focus, learns of every touch a backend starts (the focus ring hides on a touch) and looks at the
// game once at the end of every frame.
class KeyboardListener {
 public:
  virtual ~KeyboardListener() = default;
  virtual void onKeyPressed(KeyCode key) = 0;
  virtual void onTouchStarted() = 0;
  virtual void onFrameEnded() = 0;
};

}  // namespace engine
