/*
 * Shrinks a window size to the display's usable area and then to the renderer's limit, never
 * enlarging it.
 */
#include "backends/desktop/WindowSizeLimit.hpp"

#include <algorithm>

namespace desktop {

SDL_Point clampWindowSize(SDL_Point asked, int displayIndex, SDL_Renderer* renderer) {
  SDL_Point size = asked;
  SDL_Rect usable{};
  // If the bounds are unknown or empty, this limit is skipped.
  if (SDL_GetDisplayUsableBounds(displayIndex, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    size.x = std::min(size.x, usable.w);
    size.y = std::min(size.y, usable.h);
  }
  SDL_RendererInfo info{};
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const int maxWidth = software ? kSoftwareRendererMaxSide : info.max_texture_width;
    const int maxHeight = software ? kSoftwareRendererMaxSide : info.max_texture_height;
    // A limit of 0 means none is known. With the software renderer, 10000 x 600 becomes 8192 x
    // 600.
    size.x = maxWidth > 0 ? std::min(size.x, maxWidth) : size.x;
    size.y = maxHeight > 0 ? std::min(size.y, maxHeight) : size.y;
  }
  return size;
}

}  // namespace desktop
