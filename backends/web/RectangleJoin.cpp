#include "backends/web/RectangleJoin.hpp"

#include <algorithm>
#include <cstddef>

namespace web {
namespace {

long long areaOf(const engine::PixelRect& r) {
  return static_cast<long long>(r.width) * r.height;
}

engine::PixelRect boxRound(const engine::PixelRect& a, const engine::PixelRect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

long long sharedArea(const engine::PixelRect& a, const engine::PixelRect& b) {
  const int width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
}

}  // namespace

void joinCloseRectangles(std::vector<engine::PixelRect>& rectangles, long long slack) {
  std::erase_if(rectangles, [](const engine::PixelRect& r) { return r.isEmpty(); });
  // Each pass joins every pair it can; a joined box may reach others, so passes go on until one
  // joins nothing. Every join removes a rectangle, so there are at most as many passes as those.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rectangles.size(); ++i) {
      for (std::size_t j = i + 1; j < rectangles.size();) {
        const engine::PixelRect box = boxRound(rectangles[i], rectangles[j]);
        const long long covered =
            areaOf(rectangles[i]) + areaOf(rectangles[j]) - sharedArea(rectangles[i], rectangles[j]);
        if (areaOf(box) - covered <= slack) {
          rectangles[i] = box;
          rectangles.erase(rectangles.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          j = i + 1;  // the larger box may now take ones it passed over
        } else {
          ++j;
        }
      }
    }
  }
}

}  // namespace web
