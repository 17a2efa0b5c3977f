/*
 * Turns a frame's draw list into quads with boxes on the output and compares them with the frame
 * before, to find what must be drawn again. For each frame take() comes first and findChanges()
 * second: take() moves the current quads and marks into the previous slots, and findChanges()
 * reads both sides. A quad refers to its marks by index into its own frame's list, so quads and
 * marks must be swapped together. Differences are gathered in a tile region, which yields the
 * rectangles unless the whole output is due.
 */
#include "engine/FrameChanges.hpp"

#include <algorithm>
#include <cstring>

#include "engine/InkPlacement.hpp"

namespace engine {
namespace {

// A quad at least this tall on the output marks its picture's bands one by one (see PictureInk).
constexpr float kLeastBandedHeight = 2.0f * static_cast<float>(DirtyRegion::kTile);

}  // namespace

bool ShownQuad::sameAs(const ShownQuad& other) const {
  // Corners are compared byte for byte, so the slightest difference counts as a change. The output
  // boxes are left out: they also depend on the output size, which findChanges() checks
  // separately.
  return texture == other.texture && picture == other.picture && blend == other.blend &&
         std::memcmp(corners, other.corners, sizeof(corners)) == 0;
}

bool ShownQuad::shows(float width, float height) const {
  // Touching an edge is not enough: on an output 800 wide, a box from 800 to 820 does not show,
  // while one from 799 does.
  return right > 0.0f && left < width && bottom > 0.0f && top < height;
}

void FrameChanges::take(const DrawList& list, Size designSize, int width, int height,
                        const PictureOf& pictureOf) {
  // Swapping before clearing keeps the last frame and lets the storage of the one before it be
  // reused.
  previous_.swap(current_);
  previousMarks_.swap(currentMarks_);
  before_ = now_;
  now_ = {designSize, width, height};
  current_.clear();
  currentMarks_.clear();
  current_.reserve(list.quadCount());
  // A design area without size gets scale 0, which avoids dividing by zero and puts the corners at
  // the origin.
  const float scaleX = designSize.width > 0.0f ? static_cast<float>(width) / designSize.width : 0.0f;
  const float scaleY = designSize.height > 0.0f ? static_cast<float>(height) / designSize.height : 0.0f;
  const std::vector<DrawVertex>& vertices = list.vertices();
  for (const DrawBatch& batch : list.batches()) {
    const ShownPicture picture = batch.texture != nullptr ? pictureOf(*batch.texture) : ShownPicture{};
    // A remainder of fewer than four vertices is skipped: a batch of 10 gives two quads.
    for (std::size_t first = batch.firstVertex; first + 4 <= batch.firstVertex + batch.vertexCount;
         first += 4) {
      // The reference stays good for this pass because placeInk() appends to the marks, not to the
      // quads.
      ShownQuad& quad = current_.emplace_back();
      quad.texture = batch.texture;
      quad.picture = picture.upload;
      quad.blend = batch.blend;
      std::copy(vertices.begin() + static_cast<std::ptrdiff_t>(first),
                vertices.begin() + static_cast<std::ptrdiff_t>(first + 4), quad.corners);
      // The same arithmetic the backends place the corners with, so the box is where they draw.
      float x[4];
      float y[4];
      for (int i = 0; i < 4; ++i) {
        x[i] = quad.corners[i].x * scaleX;
        // Design space has y going up, the output has it going down: with a design height of 600
        // on 1200 pixels, y = 450 lands at (600 - 450) * 2 = 300.
        y[i] = (designSize.height - quad.corners[i].y) * scaleY;
      }
      // A turned or mirrored quad can have its extremes at any corner, so all four are compared.
      quad.left = std::min({x[0], x[1], x[2], x[3]});
      quad.right = std::max({x[0], x[1], x[2], x[3]});
      quad.top = std::min({y[0], y[1], y[2], y[3]});
      quad.bottom = std::max({y[0], y[1], y[2], y[3]});
      quad.ink = Box{quad.left, quad.top, quad.right, quad.bottom};
      if (picture.ink != nullptr) {
        placeInk(quad, x, y, *picture.ink);
      }
    }
  }
}

void FrameChanges::placeInk(ShownQuad& quad, const float (&x)[4], const float (&y)[4],
                            const PictureInk& ink) {
  const std::optional<InkPlacement> placed = InkPlacement::of(x, y, quad.corners, ink);
  // Without a placement the quad keeps the box of its corners that take() gave it.
  if (!placed) {
    return;
  }
  // Bands make a difference only where they span tiles of their own.
  if (!ink.worthBands() || quad.bottom - quad.top < kLeastBandedHeight) {
    quad.ink = placed->boxOf(ink.box());
    return;
  }
  // An index, not a pointer, since the list may move in memory as it grows.
  quad.firstMark = static_cast<std::uint32_t>(currentMarks_.size());
  quad.ink = Box{};
  for (const Box& band : ink.bands()) {
    const Box mark = placed->boxOf(band);
    if (mark.empty()) {
      continue;
    }
    quad.ink = quad.ink.united(mark);
    currentMarks_.push_back(mark);
  }
  // If no band landed, the count is 0 and the ink box empty, which markChanges() takes as nothing
  // to mark.
  quad.markCount = static_cast<std::uint32_t>(currentMarks_.size()) - quad.firstMark;
}

bool FrameChanges::findChanges() {
  // Both results are reset before the early returns, so a false answer leaves no rectangles from
  // an earlier frame.
  region_.reset(now_.width, now_.height);
  rectangles_.clear();
  const bool sameOutput =
      before_.design == now_.design && before_.width == now_.width && before_.height == now_.height;
  const bool whole = wholeNext_ || !sameOutput || now_.width <= 0 || now_.height <= 0;
  // One request is good for one whole redraw, even if a new size would have forced it anyway.
  wholeNext_ = false;
  if (whole) {
    return false;
  }
  markChanges();
  // Exactly half the output changed still goes by rectangles; only more than that falls back to a
  // whole redraw.
  if (region_.coverage() > kMostChangedShare) {
    return false;
  }
  rectangles_ = region_.rectangles();
  return true;
}

void FrameChanges::markChanges() {
  // `marks` must be the list of the quad's own frame, or its indices would pick another frame's
  // boxes. The two wrappers below fix that pairing.
  const auto markIn = [this](const ShownQuad& quad, const std::vector<Box>& marks) {
    if (quad.markCount == 0) {
      if (!quad.ink.empty()) {
        region_.add(quad.ink.left, quad.ink.top, quad.ink.right, quad.ink.bottom);
      }
      return;
    }
    for (std::uint32_t i = quad.firstMark; i < quad.firstMark + quad.markCount; ++i) {
      region_.add(marks[i].left, marks[i].top, marks[i].right, marks[i].bottom);
    }
  };
  const auto markBefore = [&](const ShownQuad& quad) { markIn(quad, previousMarks_); };
  const auto markNow = [&](const ShownQuad& quad) { markIn(quad, currentMarks_); };
  const std::size_t before = previous_.size();
  const std::size_t now = current_.size();
  if (before == now) {
    // Quad for quad: a moving flake or a shrinking card marks its old box and its new one.
    for (std::size_t i = 0; i < now; ++i) {
      // Both places matter: the old one has to show what was behind the quad, the new one the quad
      // itself.
      if (!previous_[i].sameAs(current_[i])) {
        markBefore(previous_[i]);
        markNow(current_[i]);
      }
    }
    return;
  }
  // Quads came or went (a flake born, a card taken): what precedes and what follows the change
  // stays where it was in the order; only the quads between those are marked.
  std::size_t first = 0;
  while (first < std::min(before, now) && previous_[first].sameAs(current_[first])) {
    ++first;
  }
  std::size_t last = 0;
  // Leaving out the first quads already matched keeps a quad from counting at both ends. From A A
  // to A A A, `first` is 2 and `last` stays 0, so the third A is marked; without the limit the
  // ranges would cross and nothing would be.
  while (last < std::min(before, now) - first &&
         previous_[before - 1 - last].sameAs(current_[now - 1 - last])) {
    ++last;
  }
  // From A B C to A C, `first` and `last` are both 1: B is marked here and the loop for the new
  // frame has nothing to do.
  for (std::size_t i = first; i < before - last; ++i) {
    markBefore(previous_[i]);
  }
  for (std::size_t i = first; i < now - last; ++i) {
    markNow(current_[i]);
  }
}

}  // namespace engine
