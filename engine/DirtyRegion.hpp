#pragma once

#include <vector>

#include "engine/PixelRect.hpp"

namespace engine {

// The parts of an output that changed since the last frame, kept as a grid of square tiles so that
// hundreds of small changes (snow flakes) add up to a few rectangles to redraw. A tile is dirty
// when any changed box touches it; the rectangles cover the dirty tiles, clipped to the output.
class DirtyRegion {
 public:
  static constexpr int kTile = 32;

  // Empties the region for an output of `width` x `height`.
  void reset(int width, int height);
  // Marks the tiles under the box from (left, top) to (right, bottom), in output pixels.
  void add(float left, float top, float right, float bottom);
  bool empty() const { return dirtyTiles_ == 0; }
  // The share of the output's tiles that are dirty, 0 to 1.
  float coverage() const;
  // Whether the box from (left, top) to (right, bottom) overlaps a dirty tile, that is, one of
  // the rectangles (touching its edge is not overlapping).
  bool crosses(float left, float top, float right, float bottom) const;
  // The dirty tiles as rectangles: runs along each row of tiles, runs of equal span in the rows
  // below joined into one. Whole pixels, none overlapping another.
  std::vector<PixelRect> rectangles() const;

 private:
  bool dirty(int row, int column) const {
    return tiles_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int dirtyTiles_ = 0;
  std::vector<bool> tiles_;
};

}  // namespace engine
