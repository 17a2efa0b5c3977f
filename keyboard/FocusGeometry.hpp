#pragma once

#include <optional>
#include <vector>

#include "engine/Geometry.hpp"

namespace keyboard {

enum class Direction { Left, Right, Up, Down };

// One focusable element as the arrow keys see it: its box in design space (y up) and, for cards,
// its layer (higher is nearer the player).
struct FocusBox {
  engine::Rect box;
  int layer = 0;
};

// The element an arrow key moves to from `from`: the nearest one whose centre lies in that
// direction (by a quarter of the current box at least, so the cards of one stack are not steps of
// their own), weighing sideways offset more than distance; of boxes that mostly cover the nearest
// one, the top-most. -1 when nothing lies that way.
int nearestInDirection(const std::vector<FocusBox>& boxes, int from, Direction direction);

// A point inside `box` that no box of `others` contains, as near the box's centre as can be found;
// nullopt when every point tried lies in another box.
std::optional<engine::Vec2> pointOnlyIn(const engine::Rect& box, const std::vector<engine::Rect>& others);

// Points inside `box` (kept a little off its edges), nearest its centre first.
std::vector<engine::Vec2> candidatePoints(const engine::Rect& box);

// The part of `box` inside `bounds` (an empty box where they do not overlap).
engine::Rect clippedTo(const engine::Rect& box, const engine::Rect& bounds);
// True when the box covers some area.
bool hasArea(const engine::Rect& box);

// One point for each piece the edges of `others` cut `box` into: every point of a piece lies in
// the same boxes of `others` as the piece's centre, which is the point given, so testing these
// points tests the whole box. The thickest pieces come first (nearest the box's centre among
// equals), so the first point that suits is the one furthest from any edge.
std::vector<engine::Vec2> piecesOf(const engine::Rect& box, const std::vector<engine::Rect>& others);

// The order a reader takes the boxes in (design space, y up): rows from the top, each from the
// left. Boxes whose centres lie within half the shorter one's height of a row's first box are of
// that row.
std::vector<int> readingOrder(const std::vector<engine::Rect>& boxes);

}  // namespace keyboard
