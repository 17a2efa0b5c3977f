#pragma once

#include <array>
#include <cstdint>

#include "engine/Geometry.hpp"
#include "engine/PixelRect.hpp"

namespace keyboard {

// The focus ring as it lands on an output: two bands of plain colour round the focused element,
// a dark one inside and a light one outside, each a whole number of output pixels wide and as
// wide on every side whatever the element's shape or the output's squeeze. The dark band stands
// out from the ivory cards and the light buttons, the light one from the felt and the night sky,
// and the two from each other. The ring stands a small gap off the element, on whole pixels.
class FocusRingShape {
 public:
  static constexpr std::uint32_t kDark = 0x0b0f1a;
  static constexpr std::uint32_t kLight = 0xffb3dc;
  // Each band is about this wide and the gap this wide, in design units of the output's narrower
  // axis, and never less than the pixels below.
  static constexpr float kBandUnits = 2.5f;
  static constexpr float kGapUnits = 3.0f;
  static constexpr int kLeastBandPixels = 2;
  static constexpr int kLeastGapPixels = 1;

  // One rectangle of a band, in output pixels (origin top left, y down), and its colour 0xRRGGBB.
  struct Piece {
    engine::PixelRect rect;
    std::uint32_t colour = 0;
  };
  // The dark band's top, bottom, left and right sides, then the light band's.
  using Pieces = std::array<Piece, 8>;

  // The ring around `box` (design space, y up) on an output of `scaleX` x `scaleY` pixels per
  // design unit showing a design area `design` in size. Near the output's edge the ring moves in
  // over the element rather than off the output, so that all of it shows.
  FocusRingShape(const engine::Rect& box, float scaleX, float scaleY, engine::Size design);

  int bandPixels() const { return band_; }
  int gapPixels() const { return gap_; }
  // The element's box on the output, rounded out to whole pixels.
  const engine::PixelRect& element() const { return element_; }
  // The inner edge of the dark band: the element's box a gap out, kept where the whole ring shows.
  const engine::PixelRect& inner() const { return inner_; }
  const Pieces& pieces() const { return pieces_; }

 private:
  int band_ = 0;
  int gap_ = 0;
  engine::PixelRect element_;
  engine::PixelRect inner_;
  Pieces pieces_;
};

}  // namespace keyboard
