/*
 * Collects changed boxes on a tile grid and turns them into few rectangles to redraw. reset()
 * sizes the grid and leaves every tile clean, add() splits each box along tile edges and widens
 * the box kept in each tile it touches, and rectangles() sweeps the grid row by row to join what
 * meets at tile edges. Right and bottom coordinates are exclusive throughout. coverage() and
 * empty() rest on dirtyTiles_, so that count has to move with the tiles.
 */
#include "engine/DirtyRegion.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void DirtyRegion::reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Rounds up so that a partial tile covers the remainder: a width of 100 gives (100 + 31) / 32 =
  // 4 columns, the last only 4 pixels wide.
  columns_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Changed{});
  dirtyTiles_ = 0;
}

void DirtyRegion::add(float left, float top, float right, float bottom) {
  // Whole pixels around the box: a filtered edge or a rounded copy may touch the pixel beside it.
  const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
  const int x1 = std::min(width_, static_cast<int>(std::ceil(right)) + 1);
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bottom)) + 1);
  // A box wholly outside the output ends here, as does any box while the size is zero, so the
  // loops below never index an empty grid.
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  // The end is exclusive, hence the - 1: with y1 = 64 the last row touched is 1, not 2.
  for (int row = y0 / kTile; row <= (y1 - 1) / kTile; ++row) {
    for (int column = x0 / kTile; column <= (x1 - 1) / kTile; ++column) {
      Changed& changed = tiles_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                static_cast<std::size_t>(column)];
      const int left = std::max(x0, column * kTile);
      const int top = std::max(y0, row * kTile);
      const int right = std::min(x1, (column + 1) * kTile);
      const int bottom = std::min(y1, (row + 1) * kTile);
      // A clean tile holds all zeros, so taking the minimum with it would stretch the box to the
      // output's origin; the first change replaces it and is counted once.
      if (!changed.dirty()) {
        changed = Changed{left, top, right, bottom};
        ++dirtyTiles_;
      } else {
        changed = Changed{std::min(changed.x0, left), std::min(changed.y0, top), std::max(changed.x1, right),
                          std::max(changed.y1, bottom)};
      }
    }
  }
}

float DirtyRegion::coverage() const {
  return tiles_.empty() ? 0.0f : static_cast<float>(dirtyTiles_) / static_cast<float>(tiles_.size());
}

std::vector<PixelRect> DirtyRegion::rectangles() const {
  std::vector<PixelRect> done;
  // The rectangles of the row of tiles above that end on its bottom edge, still open for joining
  // with one of the same span below.
  std::vector<PixelRect> open;
  std::vector<PixelRect> next;
  for (int row = 0; row < rows_; ++row) {
    next.clear();
    const int rowTop = row * kTile;
    const int rowBottom = std::min(height_, rowTop + kTile);
    for (int column = 0; column < columns_;) {
      if (!tile(row, column).dirty()) {
        ++column;
        continue;
      }
      // Tiles side by side join while the change runs across the edge between them.
      Changed run = tile(row, column);
      ++column;
      // `column` is already the next tile here, so both sides must touch its left edge: 20 to 32
      // and 32 to 40 join into 20 to 40.
      while (column < columns_ && tile(row, column).dirty() && run.x1 == column * kTile &&
             tile(row, column).x0 == column * kTile) {
        const Changed& more = tile(row, column);
        run = Changed{run.x0, std::min(run.y0, more.y0), more.x1, std::max(run.y1, more.y1)};
        ++column;
      }
      PixelRect rect{run.x0, run.y0, run.x1 - run.x0, run.y1 - run.y0};
      if (run.y0 == rowTop) {
        auto above = std::find_if(open.begin(), open.end(),
                                  [&](const PixelRect& o) { return o.x == rect.x && o.width == rect.width; });
        if (above != open.end()) {
          // The joined rectangle leaves `open`, so it is neither matched again nor added to `done`
          // twice.
          rect = PixelRect{above->x, above->y, above->width, run.y1 - above->y};
          open.erase(above);
        }
      }
      if (run.y1 == rowBottom) {
        next.push_back(rect);
      } else {
        done.push_back(rect);
      }
    }
    // Whatever is still in `open` was not continued by this row, and no later row can touch it.
    done.insert(done.end(), open.begin(), open.end());
    open.swap(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace engine
