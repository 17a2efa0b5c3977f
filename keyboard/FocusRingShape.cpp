#include "keyboard/FocusRingShape.hpp"

#include <algorithm>
#include <cmath>

namespace keyboard {
namespace {

engine::PixelRect grown(const engine::PixelRect& rect, int by) {
  return {rect.x - by, rect.y - by, rect.width + 2 * by, rect.height + 2 * by};
}

// The four sides of the band between `inner` and `inner` grown by `width`: top and bottom the
// band's whole width, left and right between them, so no pixel is drawn twice.
void addBand(FocusRingShape::Pieces& pieces, int first, const engine::PixelRect& inner, int width,
             std::uint32_t colour) {
  const engine::PixelRect outer = grown(inner, width);
  pieces[first] = {{outer.x, outer.y, outer.width, width}, colour};
  pieces[first + 1] = {{outer.x, inner.y + inner.height, outer.width, width}, colour};
  pieces[first + 2] = {{outer.x, inner.y, width, inner.height}, colour};
  pieces[first + 3] = {{inner.x + inner.width, inner.y, width, inner.height}, colour};
}

}  // namespace

FocusRingShape::FocusRingShape(const engine::Rect& box, float scaleX, float scaleY, engine::Size design) {
  const float designHeight = design.height;
  // One width for every side, taken from the narrower axis, so a squeezed output keeps the ring even.
  const float unit = std::max(0.0f, std::min(scaleX, scaleY));
  band_ = std::max(kLeastBandPixels, static_cast<int>(std::lround(kBandUnits * unit)));
  gap_ = std::max(kLeastGapPixels, static_cast<int>(std::lround(kGapUnits * unit)));
  const auto boxLeft = static_cast<int>(std::floor(box.minX() * scaleX));
  const auto boxRight = static_cast<int>(std::ceil(box.maxX() * scaleX));
  const auto boxTop = static_cast<int>(std::floor((designHeight - box.maxY()) * scaleY));
  const auto boxBottom = static_cast<int>(std::ceil((designHeight - box.minY()) * scaleY));
  element_ = {boxLeft, boxTop, std::max(0, boxRight - boxLeft), std::max(0, boxBottom - boxTop)};
  inner_ = grown(element_, gap_);
  // A side that would leave the output comes in, over the element's edge, so both bands show.
  const auto outputWidth = static_cast<int>(std::lround(design.width * scaleX));
  const auto outputHeight = static_cast<int>(std::lround(design.height * scaleY));
  const int ring = 2 * band_;
  const int left = std::max(inner_.x, ring);
  const int right = std::min(inner_.x + inner_.width, outputWidth - ring);
  const int top = std::max(inner_.y, ring);
  const int bottom = std::min(inner_.y + inner_.height, outputHeight - ring);
  if (right > left) {
    inner_.x = left;
    inner_.width = right - left;
  }
  if (bottom > top) {
    inner_.y = top;
    inner_.height = bottom - top;
  }
  addBand(pieces_, 0, inner_, band_, kDark);
  addBand(pieces_, 4, grown(inner_, band_), band_, kLight);
}

}  // namespace keyboard
