#include "engine/DirtyRegion.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void DirtyRegion::reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  columns_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), false);
  dirtyTiles_ = 0;
}

void DirtyRegion::add(float left, float top, float right, float bottom) {
  // Whole pixels around the box: a filtered edge or a rounded copy may touch the pixel beside it.
  const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
  const int x1 = std::min(width_, static_cast<int>(std::ceil(right)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bottom)) + 1);
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  for (int row = y0 / kTile; row <= (y1 - 1) / kTile; ++row) {
    for (int column = x0 / kTile; column <= (x1 - 1) / kTile; ++column) {
      const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column);
      if (!tiles_[at]) {
        tiles_[at] = true;
        ++dirtyTiles_;
      }
    }
  }
}

float DirtyRegion::coverage() const {
  return tiles_.empty() ? 0.0f : static_cast<float>(dirtyTiles_) / static_cast<float>(tiles_.size());
}

bool DirtyRegion::crosses(float left, float top, float right, float bottom) const {
  if (dirtyTiles_ == 0 || right <= 0.0f || bottom <= 0.0f || left >= static_cast<float>(width_) ||
      top >= static_cast<float>(height_) || left >= right || top >= bottom) {
    return false;
  }
  // The tiles whose span [first, end) the box overlaps: a box ending on a tile's first pixel
  // edge does not reach into it.
  const auto first = [](float edge) { return std::max(0, static_cast<int>(std::floor(edge)) / kTile); };
  const auto last = [](float edge, int count) {
    return std::min(count - 1, (static_cast<int>(std::ceil(edge)) - 1) / kTile);
  };
  for (int row = first(top); row <= last(bottom, rows_); ++row) {
    for (int column = first(left); column <= last(right, columns_); ++column) {
      if (dirty(row, column)) {
        return true;
      }
    }
  }
  return false;
}

std::vector<PixelRect> DirtyRegion::rectangles() const {
  std::vector<PixelRect> done;
  // Runs of the row above, as tile spans still open for joining: first column, end column, rect.
  struct Open {
    int first, end;
    PixelRect rect;
  };
  std::vector<Open> open;
  std::vector<Open> next;
  for (int row = 0; row < rows_; ++row) {
    next.clear();
    for (int column = 0; column < columns_;) {
      if (!dirty(row, column)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && dirty(row, column)) {
        ++column;
      }
      const int top = row * kTile;
      const int bottom = std::min(height_, top + kTile);
      auto above = std::find_if(open.begin(), open.end(),
                                [&](const Open& o) { return o.first == first && o.end == column; });
      if (above != open.end()) {
        Open joined = *above;
        joined.rect.height = bottom - joined.rect.y;
        open.erase(above);
        next.push_back(joined);
      } else {
        const int left = first * kTile;
        const int right = std::min(width_, column * kTile);
        next.push_back({first, column, PixelRect{left, top, right - left, bottom - top}});
      }
    }
    for (const Open& closed : open) {
      done.push_back(closed.rect);
    }
    open.swap(next);
  }
  for (const Open& closed : open) {
    done.push_back(closed.rect);
  }
  return done;
}

}  // namespace engine
