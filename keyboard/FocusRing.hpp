#pragma once

#include <string>

#include "engine/Geometry.hpp"
#include "engine/Node.hpp"

namespace keyboard {

// The focus ring: a node of the running scene, over every screen and popup, that draws the bands
// of FocusRingShape round the focused element in plain colour, at the output's own pixels. It is
// found again by its tag in whichever scene runs, so no handle outlives a scene.
class FocusRing final : public engine::Node {
 public:
  static constexpr int kTag = 0x7f0c;
  static constexpr int kZOrder = 1000000;
  // A card can show the pick marker or the hint's glow behind it: pictures of this one's size,
  // the glow pulsing up to kGlowPulse. The ring round a card stands outside them, so both stay
  // in sight.
  static constexpr const char* kGlowPicture = "highlight.png";
  static constexpr float kGlowPulse = 1.05f;

  // Shows the ring around `box` (design space) in the running scene.
  static void showAround(const engine::Rect& box);
  // Shows the ring around the card `card` whose box is `box`, outside its glow.
  static void showAroundCard(const engine::Rect& box, const engine::Node& card);
  // Hides the running scene's ring, if it has one.
  static void hide();

  // What the ring frames now, in design space.
  const engine::Rect& framed() const { return framed_; }

  std::string getDescription() const override { return "FocusRing"; }
  void draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) const override;

 private:
  static FocusRing* ofRunningScene(bool create);
  void frame(const engine::Rect& box);

  engine::Rect framed_;
  // The glow picture's size, read once (0 x 0 when it is missing: the ring frames the card alone).
  engine::Size glow_;
  bool glowRead_ = false;
};

}  // namespace keyboard
