/*
 * Works out, from plain boxes alone, where an arrow key leads, in what order boxes are read, and
 * which points of a box are worth testing. The functions keep no state and answer with indices
 * into the caller's list or with points in the boxes' own coordinates, y up. Centres decide
 * direction and rows, while overlap decides which of several stacked boxes takes the step.
 */
#include "keyboard/FocusGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace keyboard {
namespace {

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.size.width / 2.0f, box.minY() + box.size.height / 2.0f};
}

float overlapArea(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  // Both sides must be positive: boxes apart on both axes give two negative lengths, whose product
  // would pass for an area.
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// Most of the smaller box lies inside the other.
bool mostlyCovers(const engine::Rect& a, const engine::Rect& b) {
  const float smaller = std::min(a.size.width * a.size.height, b.size.width * b.size.height);
  // A box of no area covers nothing and is covered by nothing. For boxes of 100 and 400, the
  // overlap must exceed 50.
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
  const float sign = direction == Direction::Right || direction == Direction::Up ? 1.0f : -1.0f;
  // From a box 80 wide, a centre must lie more than 20 to the side to count as a step left or
  // right.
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
    // Keeps the step within a wide cone: at 30 along, a centre up to 90 across still counts. Boxes
    // behind the start have a negative distance along and drop out here too.
    if (along <= minStep || across > 3.0f * along) {
      continue;
    }
    // A box 100 straight ahead scores 100 and beats one 60 ahead but 20 across, which scores 60 +
    // 50 = 110.
    const float score = along + 2.5f * across;
    // Scores within half a unit count as equal, and then the higher layer wins; on the same layer
    // the earlier box stays.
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
  // Cover is measured against the nearest box, not the latest top, so the step can't climb from
  // one overlapping box to the next and drift away. A box that mostly covers the current one is
  // passed over, as it belongs to the stack being left.
  for (size_t i = 0; i < boxes.size(); ++i) {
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
  // A box 100 wide is sampled from 8 to 92 in steps of 10.5, so the fifth of the nine falls on the
  // centre.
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
  std::stable_sort(points.begin(), points.end(), [centre](engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - centre.x, a.y - centre.y) < std::hypot(b.x - centre.x, b.y - centre.y);
  });
  return points;
}

std::optional<engine::Vec2> pointOnlyIn(const engine::Rect& box, const std::vector<engine::Rect>& others) {
  // The points come nearest the centre first, so the first one that is free is the answer.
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

engine::Rect clippedTo(const engine::Rect& box, const engine::Rect& bounds) {
  const float left = std::max(box.minX(), bounds.minX());
  const float bottom = std::max(box.minY(), bounds.minY());
  const float right = std::min(box.maxX(), bounds.maxX());
  const float top = std::min(box.maxY(), bounds.maxY());
  // Boxes that don't meet would give a negative size; it is held at zero, which hasArea then
  // reports as empty.
  return {{left, bottom}, {std::max(0.0f, right - left), std::max(0.0f, top - bottom)}};
}

bool hasArea(const engine::Rect& box) {
  return box.size.width > 0.0f && box.size.height > 0.0f;
}

std::vector<engine::Vec2> piecesOf(const engine::Rect& box, const std::vector<engine::Rect>& others) {
  // Pieces thinner than this are rounding between edges that are meant to meet.
  constexpr float kThinnest = 0.01f;
  // The box's own edges bound the cuts, so with no others the whole box is one piece.
  std::vector<float> xs = {box.minX(), box.maxX()};
  std::vector<float> ys = {box.minY(), box.maxY()};
  for (const engine::Rect& other : others) {
    for (const float x : {other.minX(), other.maxX()}) {
      // Only edges strictly inside the box cut it. Edges shared by several boxes are added again,
      // and the zero-width strips between them are dropped below as too thin.
      if (x > box.minX() && x < box.maxX()) {
        xs.push_back(x);
      }
    }
    for (const float y : {other.minY(), other.maxY()}) {
      if (y > box.minY() && y < box.maxY()) {
        ys.push_back(y);
      }
    }
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  struct Piece {
    engine::Vec2 centre;
    float thickness;
    float offCentre;
  };
  const engine::Vec2 middle = centreOf(box);
  std::vector<Piece> pieces;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const float width = xs[i + 1] - xs[i];
    if (width < kThinnest) {
      continue;
    }
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      const float height = ys[j + 1] - ys[j];
      if (height < kThinnest) {
        continue;
      }
      const engine::Vec2 centre{xs[i] + width / 2.0f, ys[j] + height / 2.0f};
      // Thickness is the shorter side, since that limits how far the centre can be from an edge.
      // In a box 10 by 10 cut at x = 4, the pieces are 4 and 6 thick, so the point (7, 5) comes
      // before (2, 5).
      pieces.push_back(
          {centre, std::min(width, height), std::hypot(centre.x - middle.x, centre.y - middle.y)});
    }
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.thickness != b.thickness ? a.thickness > b.thickness : a.offCentre < b.offCentre;
  });
  std::vector<engine::Vec2> points;
  points.reserve(pieces.size());
  for (const Piece& piece : pieces) {
    points.push_back(piece.centre);
  }
  return points;
}

std::vector<int> readingOrder(const std::vector<engine::Rect>& boxes) {
  std::vector<int> byTop(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    byTop[i] = static_cast<int>(i);
  }
  auto centreY = [&boxes](int i) { return centreOf(boxes[static_cast<size_t>(i)]).y; };
  // Larger y is higher on the screen, so a descending sort puts the top row first.
  std::stable_sort(byTop.begin(), byTop.end(), [&centreY](int a, int b) { return centreY(a) > centreY(b); });
  std::vector<int> order;
  order.reserve(boxes.size());
  size_t rowStart = 0;
  while (rowStart < byTop.size()) {
    const engine::Rect& first = boxes[static_cast<size_t>(byTop[rowStart])];
    size_t rowEnd = rowStart + 1;
    while (rowEnd < byTop.size()) {
      const engine::Rect& next = boxes[static_cast<size_t>(byTop[rowEnd])];
      // Each box is measured against the row's first one, not its neighbour, so a slanting line of
      // boxes doesn't run into one row. With heights of 40 and centres at 300, 285 and 270, the
      // second joins the first (15 is within 20) and the third starts a new row (30 is not).
      if (centreY(byTop[rowStart]) - centreY(byTop[rowEnd]) >
          0.5f * std::min(first.size.height, next.size.height)) {
        break;
      }
      ++rowEnd;
    }
    std::stable_sort(byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd), [&boxes](int a, int b) {
                       return boxes[static_cast<size_t>(a)].minX() < boxes[static_cast<size_t>(b)].minX();
                     });
    order.insert(order.end(), byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
                 byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd));
    // A row holds at least its first box, so the loop moves on each time.
    rowStart = rowEnd;
  }
  return order;
}

}  // namespace keyboard
