#include "backends/web/CanvasBacking.hpp"

#include <algorithm>
#include <cmath>

namespace web {

CanvasBacking canvasBackingFor(int cssWidth, int cssHeight, double ratio) {
  // A ratio the browser cannot state (0, not a number) draws one device pixel per CSS pixel.
  const double scale = std::isfinite(ratio) && ratio > 1.0 ? ratio : 1.0;
  const double width = std::max(1, cssWidth) * scale;
  const double height = std::max(1, cssHeight) * scale;
  // One factor for both sides keeps the pictures' shape; floor keeps each limit.
  const double shrink = std::min({1.0, kMaxCanvasSide / width, kMaxCanvasSide / height,
                                  std::sqrt(static_cast<double>(kMaxCanvasPixels) / (width * height))});
  if (shrink >= 1.0) {
    return {std::max(1, static_cast<int>(std::lround(width))),
            std::max(1, static_cast<int>(std::lround(height))), false};
  }
  return {std::max(1, static_cast<int>(std::floor(width * shrink))),
          std::max(1, static_cast<int>(std::floor(height * shrink))), true};
}

}  // namespace web
