#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/DirtyRegion.hpp"
#include "engine/DrawList.hpp"
#include "engine/Geometry.hpp"
#include "engine/PictureInk.hpp"
#include "engine/PixelRect.hpp"

namespace engine {

class Texture;

// One quad of a frame as a backend shows it: what it shows (the draw list's corners, in design
// space) and the box around it on the output, in output pixels (origin top left, y down).
struct ShownQuad {
  const Texture* texture = nullptr;
  // Which upload of the picture is drawn, as the backend counts them, so that a picture made at a
  // gone one's address is not taken for it.
  std::uint64_t picture = 0;
  BlendMode blend = BlendMode::Alpha;
  DrawVertex corners[4];
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  // Where it can change a pixel: the box around its picture's ink on the output, or its corners'
  // box when that is not known. Empty when none of its picture shows.
  Box ink;
  // Its picture's bands of ink on the output, marked one by one where that is worth it (see
  // PictureInk): `markCount` boxes of the frame's marks from `firstMark`; none: the ink box.
  std::uint32_t firstMark = 0;
  std::uint32_t markCount = 0;

  bool sameAs(const ShownQuad& other) const;
  // Whether the corners' box reaches into an output of `width` x `height`.
  bool shows(float width, float height) const;
};

// What the backend knows of a picture it draws.
struct ShownPicture {
  // Its count for the upload of the picture (0: none yet).
  std::uint64_t upload = 0;
  // Where the upload is not clear; null when that is not known (or the picture is all ink).
  const PictureInk* ink = nullptr;
};

// This frame's quads beside the last frame's, and where on the output they differ: a backend that
// keeps the last frame on its output redraws only those parts (a falling flake, a shrinking card,
// the clock's label), each cleared and drawn again from every quad over it, in order. A quad
// whose picture's ink the backend knows marks only where that lands. Past a share of the output
// changed, and whenever the output no longer holds the last frame (the first frame, a new size,
// invalidate()), the whole frame is drawn again instead.
class FrameChanges {
 public:
  // Past this share of the output changed, one pass over every quad costs less than many clipped
  // ones.
  static constexpr float kMostChangedShare = 0.5f;
  using PictureOf = std::function<ShownPicture(const Texture&)>;

  // Takes `list` as this frame, its design area of `designSize` stretched over an output of
  // `width` x `height` pixels; the frame taken before becomes the last one.
  void take(const DrawList& list, Size designSize, int width, int height, const PictureOf& pictureOf);
  // Compares this frame with the last one. True when drawing rectangles() again is enough (none:
  // nothing changed); false when the whole output must be drawn again.
  bool findChanges();
  // The next findChanges() asks for everything (the output was lost or drawn over, or the last
  // frame was not drawn after all).
  void invalidate() { wholeNext_ = true; }

  // This frame's quads, one for every four vertices of the list, in order.
  const std::vector<ShownQuad>& quads() const { return current_; }
  // After findChanges() said true: the parts of the output to draw again, and the tiles under them.
  const std::vector<PixelRect>& rectangles() const { return rectangles_; }

 private:
  struct Frame {
    Size design;
    int width = 0;
    int height = 0;
  };
  // Narrows the quad's ink box (and lists its marks) to where `ink` lands on the output; `x`, `y`:
  // its corners there.
  void placeInk(ShownQuad& quad, const float (&x)[4], const float (&y)[4], const PictureInk& ink);
  // Marks the ink of every quad, of the last frame or this one, that may show a change.
  void markChanges();

  std::vector<ShownQuad> previous_;
  std::vector<ShownQuad> current_;
  // The boxes quads mark one by one (see ShownQuad::firstMark), of each frame.
  std::vector<Box> previousMarks_;
  std::vector<Box> currentMarks_;
  Frame before_;
  Frame now_;
  bool wholeNext_ = true;
  DirtyRegion region_;
  std::vector<PixelRect> rectangles_;
};

}  // namespace engine
