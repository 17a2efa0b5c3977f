#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/FrameChanges.hpp"
#include "engine/Geometry.hpp"

namespace engine {
class DrawList;
class Texture;
}  // namespace engine

namespace web {

// Draws a draw list on the page's 2D canvas, redrawing only what changed since the last frame
// (docs/drawing.md says how and why).
class CanvasRenderer {
 public:
  // Floats the page reads per quad (see velmoraDrawQuads).
  static constexpr int kFloatsPerQuad = 16;
  // Changed rectangles are joined where the box round them adds no more than this many pixels
  // (see joinCloseRectangles): a rectangle costs the page about as much as copying these.
  static constexpr long long kJoinSlack = 4096;

  // Draws `list`, its design area stretched over the whole canvas (exact fit). With
  // `waitForPictures`, a frame whose picture files the browser has not decoded yet is not drawn
  // (their decoding starts, off the page's thread) and false comes back: the caller draws it again
  // later. Otherwise a picture is decoded where it is first drawn, holding the page meanwhile.
  bool draw(const engine::DrawList& list, engine::Size designSize, int canvasWidth, int canvasHeight,
            bool waitForPictures = false);
  // Draws `list` whole on a canvas of the page's own, as a frame drawn without the last one would
  // be, and compares it with the page's canvas (for the tests). The page's answer: a malloc'd JSON
  // object (see velmoraCompareWholeFrame).
  char* compareWithWholeFrame(const engine::DrawList& list, engine::Size designSize, int canvasWidth,
                              int canvasHeight);

 private:
  // Adds to packed_ the quads that show on the canvas and, with `within`, cross that rectangle;
  // other quads are neither packed nor handed to the page. Every quad is an affine image of its
  // texture rectangle, so it becomes one drawImage under a transform with the quad's alpha; a quad
  // without a texture is a filled unit square under the same transform.
  void pack(const engine::DrawList& list, engine::Size designSize, int canvasWidth, int canvasHeight,
            const engine::PixelRect* within);
  // The page's picture id for `texture` (0: it cannot be drawn), made the first time. A picture
  // read from a file is drawn from the browser's own decoding of that file: the engine keeps only
  // its size, and its pixels never come into the game's memory. A picture made in memory is copied
  // to the page once. Either way the page's picture goes with the texture.
  int pageTextureFor(const engine::Texture& texture);

  std::vector<float> packed_;
  engine::FrameChanges changes_;
  // The rectangles this frame draws again, in canvas pixels (none: the whole canvas). The canvas
  // keeps the last frame: only the rectangles where this frame's quads differ from the last one's
  // are cleared and drawn again, each clipped to itself, from the quads that cross it, in order.
  // The whole canvas is drawn on the first frame, after a resize, when the page says the canvas
  // may have lost what it held, and when most of it changed.
  std::vector<engine::PixelRect> redrawn_;
  // How many of packed_'s quads each of redrawn_'s rectangles draws, in turn.
  std::vector<int> runs_;
  // Picture files the page has no picture of: asked once, not every frame.
  std::unordered_set<std::string> missing_;
};

}  // namespace web
