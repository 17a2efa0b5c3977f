#pragma once

#include <optional>

#include "engine/DrawList.hpp"
#include "engine/PictureInk.hpp"

namespace engine {

// Where the ink of a quad's picture lands on the output. A quad whose corners make a
// parallelogram (a sprite however it is turned, skewed or scaled) and whose picture stands
// upright on it maps each part of the picture onto a parallelogram of its own; the boxes around
// those are where the quad can change a pixel.
class InkPlacement {
 public:
  // `x` and `y`: the quad's corners on the output (top left, top right, bottom left, bottom
  // right); `corners`: the draw list's, for their picture coordinates. Nullopt when the quad
  // does not map its picture so plainly (its corners bent out of a parallelogram, its picture
  // turned on it): then its corners' box is all that is known.
  static std::optional<InkPlacement> of(const float (&x)[4], const float (&y)[4],
                                        const DrawVertex (&corners)[4], const PictureInk& ink);

  // The box on the output around the part `box` (the picture's pixels) of the picture, within
  // the corners' box and the disc that holds the ink; empty when none of it is drawn.
  Box boxOf(const Box& box) const;

 private:
  // The quad's point at (s, t), from 0 to 1 along its top edge and down its left one.
  float xAt(float s, float t) const { return x0_ + s * acrossX_ + t * downX_; }
  float yAt(float s, float t) const { return y0_ + s * acrossY_ + t * downY_; }

  float x0_ = 0.0f, y0_ = 0.0f;
  float acrossX_ = 0.0f, acrossY_ = 0.0f, downX_ = 0.0f, downY_ = 0.0f;
  // How far the bottom right corner lies from where a parallelogram puts it: the boxes are
  // widened by it.
  float slack_ = 0.0f;
  // A picture's pixel column gives s = column * sPerPixel_ + s0_, and a row t likewise.
  float sPerPixel_ = 0.0f, s0_ = 0.0f, tPerPixel_ = 0.0f, t0_ = 0.0f;
  Box corners_;
  Box disc_;
};

}  // namespace engine
