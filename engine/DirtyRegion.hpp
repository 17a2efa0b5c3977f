#pragma once

#include <vector>

#include "engine/PixelRect.hpp"

namespace engine {

// The parts of an output that changed since the last frame, kept as a grid of square tiles so that
// hundreds of small changes (snow flakes) add up to a few rectangles to redraw. A tile is dirty
// when any changed box touches it, and it keeps the box around what changed inside it: a flake
// a few pixels wide redraws those pixels, not its whole tile. The rectangles cover the changed
// part of every dirty tile, clipped to the output, and join where the changes run on across a
// tile's edge.
class DirtyRegion {
 public:
  static constexpr int kTile = 32;

  // Empties the region for an output of `width` x `height`.
  void reset(int width, int height);
  // Marks the pixels under the box from (left, top) to (right, bottom), in output pixels, and one
  // more around it.
  void add(float left, float top, float right, float bottom);
  bool empty() const { return dirtyTiles_ == 0; }
  // The share of the output's tiles that are dirty, 0 to 1.
  float coverage() const;
  // The changed parts of the dirty tiles as rectangles: along each row of tiles, the parts of
  // tiles side by side join where the change reaches the edge between them; runs of equal span
  // in the rows below join into one where the change reaches the edge between the rows. Whole
  // pixels, none overlapping another.
  std::vector<PixelRect> rectangles() const;

 private:
  // The changed pixels of one tile, from (x0, y0) to (x1, y1) in output pixels; empty when clean.
  struct Changed {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool dirty() const { return x1 > x0; }
  };
  const Changed& tile(int row, int column) const {
    return tiles_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int dirtyTiles_ = 0;
  std::vector<Changed> tiles_;
};

}  // namespace engine
