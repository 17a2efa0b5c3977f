#include "engine/SurfaceFit.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect fitSurface(PixelRect area) {
  if (area.isEmpty()) {
    return {area.x, area.y, 0, 0};
  }
  const double aspect = static_cast<double>(area.width) / static_cast<double>(area.height);
  int width = area.width;
  int height = area.height;
  // Rounded towards the area's own shape, so the surface's aspect never leaves the range.
  if (aspect > kMaxSurfaceAspect) {
    width = std::clamp(static_cast<int>(std::floor(area.height * kMaxSurfaceAspect)), 1, area.width);
  } else if (aspect < kMinSurfaceAspect) {
    height = std::clamp(static_cast<int>(std::floor(area.width / kMinSurfaceAspect)), 1, area.height);
  }
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

}  // namespace engine
