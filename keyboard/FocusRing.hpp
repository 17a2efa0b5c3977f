#pragma once

#include "engine/Geometry.hpp"

namespace keyboard {

// The focus ring: a picture in the running scene, over every screen and popup, stretched a little
// beyond the focused element's box. It is found again by its tag in whichever scene runs, so no
// handle outlives a scene.
class FocusRing {
 public:
  // The ring's two sizes: the large one for elements larger than kLargeFrom design units.
  static constexpr const char* kPicture = "focus_ring.png";
  static constexpr const char* kLargePicture = "focus_ring_large.png";
  static constexpr float kLargeFrom = 180.0f;
  static constexpr int kTag = 0x7f0c;
  static constexpr int kZOrder = 1000000;

  // Shows the ring around `box` (design space) in the running scene.
  static void showAround(const engine::Rect& box);
  // Hides the running scene's ring, if it has one.
  static void hide();
};

}  // namespace keyboard
