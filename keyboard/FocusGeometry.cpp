/*
 * Does the plane geometry for moving the focus and for finding a point to touch.
 * nearestInDirection() first picks the best-scored box in the key's direction, then moves up to a
 * card lying on top of it. pointOnlyIn() walks the grid from candidatePoints(), nearest the centre
 * first, and takes the first point free of the other boxes. The functions hold no state and work
 * on the boxes passed in.
 */
#include "keyboard/FocusGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace keyboard {
namespace {

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.size.width / 2.0f, box.minY() + box.size.height / 2.0f};
}

float overlapArea(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  // Both sides are tested, since boxes apart in both directions give two negative sides whose
  // product would be positive.
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// Most of the smaller box lies inside the other.
bool mostlyCovers(const engine::Rect& a, const engine::Rect& b) {
  const float smaller = std::min(a.size.width * a.size.height, b.size.width * b.size.height);
  return smaller > 0.0f && overlapArea(a, b) > 0.5f * smaller;
}

}  // namespace

int nearestInDirection(const std::vector<FocusBox>& boxes, int from, Direction direction) {
  if (from < 0 || from >= static_cast<int>(boxes.size())) {
    return -1;
  }
  const engine::Rect& here = boxes[static_cast<size_t>(from)].box;
  const engine::Vec2 start = centreOf(here);
  const bool horizontal = direction == Direction::Left || direction == Direction::Right;
  // With the sign applied, `along` is positive in the direction of the key; y grows upwards, so Up
  // is positive.
  const float sign = direction == Direction::Right || direction == Direction::Up ? 1.0f : -1.0f;
  // From a box 80 wide, a left or right step needs a centre more than 20 away.
  const float minStep = 0.25f * (horizontal ? here.size.width : here.size.height);

  int best = -1;
  float bestScore = 0.0f;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (static_cast<int>(i) == from) {
      continue;
    }
    const engine::Vec2 centre = centreOf(boxes[i].box);
    const float along = sign * (horizontal ? centre.x - start.x : centre.y - start.y);
    const float across = std::fabs(horizontal ? centre.y - start.y : centre.x - start.x);
    // Drops what lies too far to the side: with 30 along, an offset of 90 still passes and 91 does
    // not.
    if (along <= minStep || across > 3.0f * along) {
      continue;
    }
    // The lower score wins. A box 100 straight ahead scores 100, while one 50 ahead and 30 aside
    // scores 50 + 75 = 125 and loses.
    const float score = along + 2.5f * across;
    // Scores within half a unit count as equal, and then the higher layer wins.
    if (best < 0 || score < bestScore - 0.5f ||
        (std::fabs(score - bestScore) <= 0.5f && boxes[i].layer > boxes[static_cast<size_t>(best)].layer)) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  if (best < 0) {
    return -1;
  }
  // Where cards lie over one another, the step lands on the top-most of them.
  int top = best;
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Cover is measured against `best`, not against the current `top`, so the choice cannot wander
    // off from card to card. A box that mostly covers the starting one is left out, or the step
    // would land on the stack it is leaving.
    if (static_cast<int>(i) != from && boxes[i].layer > boxes[static_cast<size_t>(top)].layer &&
        mostlyCovers(boxes[i].box, boxes[static_cast<size_t>(best)].box) &&
        !mostlyCovers(boxes[i].box, here)) {
      top = static_cast<int>(i);
    }
  }
  return top;
}

std::vector<engine::Vec2> candidatePoints(const engine::Rect& box) {
  constexpr int kSteps = 9;
  // Each edge is kept clear by 8 percent: across a width of 100 the nine points run from 8 to 92
  // in steps of 10.5, and the fifth is the centre at 50.
  const float insetX = box.size.width * 0.08f;
  const float insetY = box.size.height * 0.08f;
  std::vector<engine::Vec2> points;
  points.reserve(kSteps * kSteps);
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      points.push_back(
          {box.minX() + insetX + (box.size.width - 2.0f * insetX) * static_cast<float>(i) / (kSteps - 1),
           box.minY() + insetY + (box.size.height - 2.0f * insetY) * static_cast<float>(j) / (kSteps - 1)});
    }
  }
  const engine::Vec2 centre = centreOf(box);
  // The stable sort keeps points at equal distance in grid order, so the same box gives the same
  // order each time.
  std::stable_sort(points.begin(), points.end(), [centre](engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - centre.x, a.y - centre.y) < std::hypot(b.x - centre.x, b.y - centre.y);
  });
  return points;
}

std::optional<engine::Vec2> pointOnlyIn(const engine::Rect& box, const std::vector<engine::Rect>& others) {
  for (const engine::Vec2 point : candidatePoints(box)) {
    const bool elsewhere = std::any_of(others.begin(), others.end(), [point](const engine::Rect& other) {
      return other.containsPoint(point);
    });
    if (!elsewhere) {
      return point;
    }
  }
  return std::nullopt;
}

}  // namespace keyboard
