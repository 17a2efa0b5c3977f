#include "engine/InkPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Output pixels a bottom right corner may lie off its parallelogram (the rounding of a node's
// transform) and still be taken for one; the boxes are widened by it.
constexpr float kMostSlack = 0.5f;
// Picture coordinates closer than this are taken as the same.
constexpr float kSameCoordinate = 1e-6f;

bool same(float a, float b) {
  return std::abs(a - b) <= kSameCoordinate;
}

Box intersection(const Box& a, const Box& b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
}

}  // namespace

std::optional<InkPlacement> InkPlacement::of(const float (&x)[4], const float (&y)[4],
                                             const DrawVertex (&corners)[4], const PictureInk& ink) {
  const float slack = std::max(std::abs(x[0] + x[3] - x[1] - x[2]), std::abs(y[0] + y[3] - y[1] - y[2]));
  const DrawVertex& tl = corners[0];
  const DrawVertex& tr = corners[1];
  const DrawVertex& bl = corners[2];
  const DrawVertex& br = corners[3];
  if (!(slack <= kMostSlack) || !same(tl.u + br.u, tr.u + bl.u) || !same(tl.v + br.v, tr.v + bl.v) ||
      ink.width() <= 0 || ink.height() <= 0) {
    return std::nullopt;
  }
  const float width = static_cast<float>(ink.width());
  const float height = static_cast<float>(ink.height());
  const float uAcross = tr.u - tl.u;
  const float vAcross = tr.v - tl.v;
  const float uDown = bl.u - tl.u;
  const float vDown = bl.v - tl.v;
  // The picture's columns run along the top edge and its rows down the left one (either way:
  // a mirrored picture runs back), or the quad is not a plain mapping of it.
  if (!same(vAcross, 0.0f) || !same(uDown, 0.0f) || same(uAcross, 0.0f) || same(vDown, 0.0f)) {
    return std::nullopt;
  }
  InkPlacement placed;
  placed.sPerPixel_ = 1.0f / (width * uAcross);
  placed.s0_ = -tl.u / uAcross;
  placed.tPerPixel_ = 1.0f / (height * vDown);
  placed.t0_ = -tl.v / vDown;
  placed.x0_ = x[0];
  placed.y0_ = y[0];
  placed.acrossX_ = x[1] - x[0];
  placed.acrossY_ = y[1] - y[0];
  placed.downX_ = x[2] - x[0];
  placed.downY_ = y[2] - y[0];
  placed.slack_ = slack;
  placed.corners_ = Box{*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                        *std::max_element(y, y + 4)};
  // The disc around the picture's centre is an upright ellipse in (s, t), and the quad's
  // parallelogram turns it into an ellipse on the output, whose half widths these are.
  const float centreS = width / 2.0f * placed.sPerPixel_ + placed.s0_;
  const float centreT = height / 2.0f * placed.tPerPixel_ + placed.t0_;
  const float alongS = ink.radius() * std::abs(placed.sPerPixel_);
  const float alongT = ink.radius() * std::abs(placed.tPerPixel_);
  const float centreX = placed.xAt(centreS, centreT);
  const float centreY = placed.yAt(centreS, centreT);
  const float halfWidth = std::hypot(alongS * placed.acrossX_, alongT * placed.downX_);
  const float halfHeight = std::hypot(alongS * placed.acrossY_, alongT * placed.downY_);
  placed.disc_ = Box{centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight};
  // Any NaN or infinity in the corners or the picture coordinates ends here.
  if (!std::isfinite(placed.disc_.left + placed.disc_.right + placed.disc_.top + placed.disc_.bottom +
                     placed.s0_ + placed.t0_ + placed.sPerPixel_ + placed.tPerPixel_)) {
    return std::nullopt;
  }
  return placed;
}

Box InkPlacement::boxOf(const Box& box) const {
  const float sA = box.left * sPerPixel_ + s0_;
  const float sB = box.right * sPerPixel_ + s0_;
  const float tA = box.top * tPerPixel_ + t0_;
  const float tB = box.bottom * tPerPixel_ + t0_;
  // The quad draws the picture from s = 0 to 1 and t = 0 to 1 only.
  const float s0 = std::max(0.0f, std::min(sA, sB));
  const float s1 = std::min(1.0f, std::max(sA, sB));
  const float t0 = std::max(0.0f, std::min(tA, tB));
  const float t1 = std::min(1.0f, std::max(tA, tB));
  if (!(s0 < s1) || !(t0 < t1)) {
    return Box{};
  }
  const float xs[4] = {xAt(s0, t0), xAt(s1, t0), xAt(s0, t1), xAt(s1, t1)};
  const float ys[4] = {yAt(s0, t0), yAt(s1, t0), yAt(s0, t1), yAt(s1, t1)};
  Box placed = intersection(Box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)},
                            disc_);
  if (placed.empty()) {
    return Box{};
  }
  placed = Box{placed.left - slack_, placed.top - slack_, placed.right + slack_, placed.bottom + slack_};
  placed = intersection(placed, corners_);
  return placed.empty() ? Box{} : placed;
}

}  // namespace engine
