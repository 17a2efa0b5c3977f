#pragma once

#include <cstdint>

#include <SDL.h>

namespace sdl {

// A picture's pixels as they were uploaded: straight alpha, four bytes a pixel in R, G, B, A
// order, rows without padding.
struct PicturePixels {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Where a software renderer's drawing lands: its surface, the top left of the viewport on it, and
// the pixels that may change (the clip rectangle with the viewport applied, in surface pixels).
struct SoftwareTarget {
  SDL_Surface* surface = nullptr;
  int originX = 0;
  int originY = 0;
  SDL_Rect clip{0, 0, 0, 0};
};

// Draws one textured quad (corners top left, top right, bottom left, bottom right, in pixels of
// the viewport) into the target by these rules, which are those of SDL 2.26's software
// SDL_RenderGeometry with the indices 0 1 2, 1 3 2 and the blend mode blend or add, and are ours
// whatever SDL is linked:
// - Each corner is cut towards zero to a whole pixel, then moved by the target's origin; its
//   texture coordinate times the picture's size is cut towards zero to a whole texel.
// - The quad is the triangles 0 1 2 and 1 3 2, each drawn alone. A pixel belongs to a triangle
//   when its centre is inside, or exactly on an edge that is a top edge (along a row, above the
//   rest) or a left edge (going up, taken clockwise on the screen). Only pixels in the clip are
//   drawn.
// - Per triangle and per axis, the largest of the three texel coordinates steps back by one
//   unless all three are equal (the texel reached is the last one inside).
// - A pixel's texel is the corners' texels weighted by the pixel centre's barycentric weights
//   (edge functions in half pixels), summed and divided by the triangle's doubled area, rounded
//   down.
// - The texel is blended over the pixel by QuadBlend::apply with the corners' colour.
// It finds and blends four pixels at a time without a division per pixel; the flakes and the
// wobbling buttons of the title screen go through here.
//
// Returns false, touching nothing, for what it leaves to the caller: corners SDL's geometry takes
// for an upright rectangle (two corners on one row or column: sdlTakesForRectangle in SoftwareQuad.cpp),
// corners of different colours, texture coordinates outside the picture, a surface other than
// 32-bit XRGB or ARGB, a picture 32768 texels or more on a side, and sizes where a triangle's
// area times the picture's side would pass 2^31. The caller then draws through SDL.
bool drawQuadAsSdlSoftware(const SoftwareTarget& target, const SDL_Vertex corners[4],
                           const PicturePixels& picture, bool additive);

}  // namespace sdl
