#pragma once

#include <set>
#include <utility>
#include <vector>

#include "engine/DirtyRegion.hpp"
#include "engine/PixelRect.hpp"

namespace testing_support {

// Whether the box from (left, top) to (right, bottom) overlaps one of the rectangles; touching an
// edge is not overlapping, and an empty box overlaps nothing.
inline bool crosses(const std::vector<engine::PixelRect>& rects, float left, float top, float right,
                    float bottom) {
  if (left >= right || top >= bottom) {
    return false;
  }
  for (const engine::PixelRect& rect : rects) {
    if (left < static_cast<float>(rect.x + rect.width) && right > static_cast<float>(rect.x) &&
        top < static_cast<float>(rect.y + rect.height) && bottom > static_cast<float>(rect.y)) {
      return true;
    }
  }
  return false;
}

// The share of the tiles of an output of `width` x `height` that the rectangles reach into, 0 to 1.
inline float tileShare(const std::vector<engine::PixelRect>& rects, int width, int height) {
  constexpr int kTile = engine::DirtyRegion::kTile;
  const int columns = (width + kTile - 1) / kTile;
  const int rows = (height + kTile - 1) / kTile;
  std::set<std::pair<int, int>> tiles;
  for (const engine::PixelRect& rect : rects) {
    for (int row = rect.y / kTile; row <= (rect.y + rect.height - 1) / kTile; ++row) {
      for (int column = rect.x / kTile; column <= (rect.x + rect.width - 1) / kTile; ++column) {
        tiles.emplace(row, column);
      }
    }
  }
  return columns * rows == 0 ? 0.0f : static_cast<float>(tiles.size()) / static_cast<float>(columns * rows);
}

}  // namespace testing_support
