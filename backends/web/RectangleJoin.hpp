#pragma once

#include <vector>

#include "engine/PixelRect.hpp"

namespace web {

// Joins rectangles to redraw into fewer, larger ones where that adds few pixels: the page pays
// for every rectangle it clips to (a clip, a copy of the background, and every quad over it drawn
// again), so two flakes a little apart cost less as one rectangle round both. Two rectangles
// become the box round them when that box has at most `slack` pixels more than the two have
// (counting what they share once); joined ones are joined again. The result covers every pixel
// the rectangles covered, and each rectangle keeps its order's place (the first of a join).
void joinCloseRectangles(std::vector<engine::PixelRect>& rectangles, long long slack);

}  // namespace web
