#pragma once

// A popup that closes in steps (it shrinks, then leaves its screen) and says when it has begun
// to: from then on it no longer takes the keys, and the game's state lists it as closing.
class ClosingPopup {
 public:
  virtual bool isClosing() const = 0;

 protected:
  ~ClosingPopup() = default;
};
