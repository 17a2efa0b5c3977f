#pragma once

#include <limits>
#include <vector>

#include <SDL.h>

#include "backends/sdl/SoftwareQuad.hpp"

namespace sdl {

// For a row of a picture, its first and last pixels that are not wholly clear (first past last:
// none).
struct SeenColumns {
  int first = std::numeric_limits<int>::max();
  int last = -1;
};
std::vector<SeenColumns> seenColumnsOf(const PicturePixels& picture);

// Draws the part `from` of `picture` resized to `to` (in pixels of the viewport) into the target,
// blended over what is there, as SDL 2.26's software renderer does when a picture is first
// resized into a picture of its own (SDL_RenderCopy, no blending, linear scaling) and that is then
// copied with blending, no colour and full opacity: the same bilinear weights in 7-bit fixed point
// at every pixel, the same padding at the edges and the same integer blending, so every pixel
// comes out as SDL's. Only the pixels inside the target's clip are worked out, and no picture is
// made between the two steps; the title's pulsing logo and its buttons' bounces, resized every
// frame, go through here.
//
// Returns false, touching nothing, for what it does not do as SDL does: a surface other than
// 32-bit XRGB or ARGB, a part less than two pixels wide or high, sizes beyond SDL's fixed point,
// and a part outside the picture. The caller then draws through SDL.
//
// `seen`, when given, is seenColumnsOf(picture): the resized pixels whose source pixels are all
// clear are then skipped without being worked out.
bool drawStretchedAsSdlSoftware(const SoftwareTarget& target, const PicturePixels& picture,
                                const SDL_Rect& from, const SDL_Rect& to,
                                const std::vector<SeenColumns>* seen = nullptr);

// Blends `picture` (straight alpha, R G B A bytes) over the target at `to`, its own size, as SDL
// 2.26's software renderer copies a see-through picture of the same byte order with blending, no
// colour and full opacity (its BlitRGBtoBGRPixelAlpha): the same pixels, two at a time.
// Returns false, touching nothing, for a surface other than 32-bit XRGB or ARGB or a `to` of
// another size than the picture.
bool blendPictureAsSdlSoftware(const SoftwareTarget& target, const PicturePixels& picture,
                               const SDL_Rect& to);

}  // namespace sdl
