#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A box from (left, top) to (right, bottom), y down: in a picture's pixels or on an output.
struct Box {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool empty() const { return left >= right || top >= bottom; }
  // The box around this one and `other`; an empty one adds nothing.
  Box united(const Box& other) const {
    if (other.empty()) {
      return *this;
    }
    if (empty()) {
      return other;
    }
    return Box{left < other.left ? left : other.left, top < other.top ? top : other.top,
               right > other.right ? right : other.right, bottom > other.bottom ? bottom : other.bottom};
  }
};

// Where a picture is not clear, coarsely. Drawing a clear pixel changes nothing, so a quad needs
// redrawing only over its picture's ink: a snow flake's round middle rather than the turned
// square around it, a logo's letters and ribbon rather than the empty corners of its picture.
//
// The ink is kept as bands of rows, each boxed from its first pixel that is not clear to its
// last, and as the radius around the picture's centre that holds every such pixel. Both reach
// kMargin pixels past the ink, for the filtering and rounding of a picture drawn resized or
// turned.
class PictureInk {
 public:
  static constexpr int kBands = 16;
  static constexpr float kMargin = 2.0f;

  // The ink of `width` x `height` pixels of four bytes each, alpha last, rows `stride` bytes apart.
  static PictureInk of(const std::uint8_t* pixels, int width, int height, std::size_t stride);

  int width() const { return width_; }
  int height() const { return height_; }
  // No pixel of the picture shows.
  bool empty() const { return box_.empty(); }
  // Whether the ink leaves out some of the picture: when it does not, it narrows nothing.
  bool narrows() const;
  // In the picture's pixels: the box around all of the ink, and the bands' boxes, none empty,
  // top to bottom.
  const Box& box() const { return box_; }
  const std::vector<Box>& bands() const { return bands_; }
  // Whether the bands leave out enough of the box to be worth marking one by one where the
  // picture is drawn large (a ribbon narrower than the title above it), rather than the box
  // alone (a button's rounded corners).
  bool worthBands() const { return worthBands_; }
  // From the picture's centre, in its pixels.
  float radius() const { return radius_; }

 private:
  int width_ = 0;
  int height_ = 0;
  Box box_;
  std::vector<Box> bands_;
  bool worthBands_ = false;
  float radius_ = 0.0f;
};

}  // namespace engine
