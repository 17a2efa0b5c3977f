#include "engine/PictureInk.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The bands are marked one by one when, without their margins, they leave out at least a
// twentieth of the box around them.
constexpr float kMostBandedShare = 0.95f;

}  // namespace

PictureInk PictureInk::of(const std::uint8_t* pixels, int width, int height, std::size_t stride) {
  PictureInk ink;
  ink.width_ = std::max(0, width);
  ink.height_ = std::max(0, height);
  const float w = static_cast<float>(ink.width_);
  const float h = static_cast<float>(ink.height_);
  const int bandRows = std::max(1, (ink.height_ + kBands - 1) / kBands);
  // The square of the radius, and the area of the bands and of the box around them, before the
  // margin.
  float farthest = 0.0f;
  float banded = 0.0f;
  int inkLeft = ink.width_, inkTop = ink.height_, inkRight = 0, inkBottom = 0;
  for (int top = 0; top < ink.height_; top += bandRows) {
    int left = ink.width_;
    int right = 0;
    int first = -1;
    int last = -1;
    for (int y = top; y < std::min(ink.height_, top + bandRows); ++y) {
      const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
      // From each end inwards: a row whose ink reaches its edges is read in a few pixels.
      int x0 = 0;
      while (x0 < ink.width_ && row[static_cast<std::size_t>(x0) * 4 + 3] == 0) {
        ++x0;
      }
      if (x0 == ink.width_) {
        continue;
      }
      int x1 = ink.width_;
      while (row[static_cast<std::size_t>(x1 - 1) * 4 + 3] == 0) {
        --x1;
      }
      left = std::min(left, x0);
      right = std::max(right, x1);
      first = first < 0 ? y : first;
      last = y;
      // The row's farthest pixel corner from the centre is at one of its ends.
      const float dy = std::max(std::abs(static_cast<float>(y) - h / 2.0f),
                                std::abs(static_cast<float>(y + 1) - h / 2.0f));
      const float dx =
          std::max(std::abs(static_cast<float>(x0) - w / 2.0f), std::abs(static_cast<float>(x1) - w / 2.0f));
      farthest = std::max(farthest, dx * dx + dy * dy);
    }
    if (first < 0) {
      continue;
    }
    banded += static_cast<float>(right - left) * static_cast<float>(last + 1 - first);
    inkLeft = std::min(inkLeft, left);
    inkTop = std::min(inkTop, first);
    inkRight = std::max(inkRight, right);
    inkBottom = std::max(inkBottom, last + 1);
    ink.bands_.push_back(Box{std::max(0.0f, static_cast<float>(left) - kMargin),
                             std::max(0.0f, static_cast<float>(first) - kMargin),
                             std::min(w, static_cast<float>(right) + kMargin),
                             std::min(h, static_cast<float>(last + 1) + kMargin)});
  }
  if (ink.bands_.empty()) {
    return ink;
  }
  ink.box_ = Box{std::max(0.0f, static_cast<float>(inkLeft) - kMargin),
                 std::max(0.0f, static_cast<float>(inkTop) - kMargin),
                 std::min(w, static_cast<float>(inkRight) + kMargin),
                 std::min(h, static_cast<float>(inkBottom) + kMargin)};
  const float boxed = static_cast<float>(inkRight - inkLeft) * static_cast<float>(inkBottom - inkTop);
  ink.worthBands_ = ink.bands_.size() > 1 && banded < kMostBandedShare * boxed;
  // A margin each way reaches a corner's diagonal further out.
  ink.radius_ = std::sqrt(farthest) + kMargin * std::sqrt(2.0f);
  return ink;
}

bool PictureInk::narrows() const {
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  const bool wholeBox = box_.left <= 0.0f && box_.top <= 0.0f && box_.right >= w && box_.bottom >= h;
  return !wholeBox || worthBands_ || radius_ * radius_ < (w * w + h * h) / 4.0f;
}

}  // namespace engine
