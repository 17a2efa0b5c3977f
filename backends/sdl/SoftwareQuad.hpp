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
// the viewport) into the target as SDL 2.26's software renderer draws SDL_RenderGeometry of it
// with the indices 0 1 2, 1 3 2 and the picture's blend mode set to blend or add: the same
// corners cut to whole pixels and texels, the same two triangles with their top-left rule, the
// same texel at each pixel and the same integer blending, so every pixel comes out as SDL's. It
// skips SDL's command queue, its general pixel-format code and its 64-bit divisions per pixel,
// and finds and blends four pixels at a time; the flakes and the wobbling buttons of the title
// screen go through here.
//
// Returns false, touching nothing, for what it does not do as SDL does: a quad SDL would draw as
// a copy (two corners on one row or column), corners of different colours, texture coordinates
// outside the picture, a surface other than 32-bit XRGB or ARGB, a picture 32768 texels or more on
// a side, and sizes where SDL's own sums would overflow. The caller then draws through SDL.
bool drawQuadAsSdlSoftware(const SoftwareTarget& target, const SDL_Vertex corners[4],
                           const PicturePixels& picture, bool additive);

// Whether the linked SDL is the one whose software drawing drawQuadAsSdlSoftware follows.
bool sdlSoftwareQuadMatchesThisSdl();

}  // namespace sdl
