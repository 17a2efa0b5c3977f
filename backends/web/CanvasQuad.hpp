#pragma once

#include <optional>
#include <span>

#include "engine/DrawList.hpp"
#include "engine/Geometry.hpp"

namespace web {

// How the canvas draws one quad of the draw list: the source rectangle of the picture in texture
// pixels and the canvas transform (a b c d e f, as setTransform takes them) that maps the source
// rectangle, placed at the origin, onto the quad in canvas pixels. A quad without a picture maps
// the unit square instead (the source is then 0 0 1 1).
struct CanvasQuad {
  float srcX = 0, srcY = 0, srcW = 1, srcH = 1;
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The canvas drawing of a quad (corners top left, top right, bottom left, bottom right in design
// space) of a picture `textureWidth` x `textureHeight` pixels (0 x 0: no picture), with the design
// area stretched over a canvas of `canvasWidth` x `canvasHeight` pixels. A picture drawn flipped
// (u or v running backwards) swaps the corners the source lands on. Nullopt for a quad that
// covers no picture pixels.
std::optional<CanvasQuad> canvasQuadFor(std::span<const engine::DrawVertex, 4> corners, float textureWidth,
                                        float textureHeight, engine::Size designSize, int canvasWidth,
                                        int canvasHeight);

// Whether any of the quad lies on the canvas (the design area stretched over `canvasWidth` x
// `canvasHeight` pixels). A quad wholly off it, such as a picture on another page of a sliding
// screen, is neither drawn nor handed to the browser.
bool quadShowsOnCanvas(std::span<const engine::DrawVertex, 4> corners, engine::Size designSize,
                       int canvasWidth, int canvasHeight);

}  // namespace web
