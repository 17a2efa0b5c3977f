#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {
class DrawList;
}

namespace sdl {

class SdlDrawListRenderer;

// A colour read back from a canvas.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Draws draw lists with SDL's software renderer into a surface in memory: no display, no window,
// no GPU. Used for screenshots by tests and the headless driver. Keep one canvas for a run of
// screenshots of the same size, so that textures are uploaded once.
class SoftwareCanvas {
 public:
  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // False when the surface or the renderer could not be made (logged).
  bool isValid() const { return renderer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws `list` (design coordinates in an area of `designSize`) over a black canvas.
  void draw(const engine::DrawList& list, engine::Size designSize);
  // The colour at pixel (x, y), origin top left; black outside the canvas.
  Rgb pixel(int x, int y) const;
  // Writes the canvas as a PNG file; false (logged with the file name and reason) on failure.
  bool savePng(const std::string& file) const;
  // Textures uploaded so far (each is uploaded once per canvas).
  int uploadCount() const;
  // Whether each draw keeps the last frame and redraws only where the list changed.
  void setDrawsChangesOnly(bool changesOnly);
  // The next draw redraws everything.
  void invalidate();
  // Whether turned and skewed quads, and pictures resized as they are drawn, are drawn by our own
  // code (the default) or all by SDL.
  void setDrawsTurnedQuadsItself(bool itself);
  // Every pixel as the surface holds it, row by row (for comparing two frames).
  std::vector<std::uint32_t> pixels() const;
  // Pixels the last draw redrew (all of them after a full redraw).
  long changedPixels() const;
  // How many rectangles the last draw redrew (1 after a full redraw).
  std::size_t changedRectangleCount() const;

 private:
  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawListRenderer> drawer_;
};

// One screenshot: draws `list` on a `width` x `height` canvas and saves it as PNG.
bool saveScreenshot(const engine::DrawList& list, engine::Size designSize, int width, int height,
                    const std::string& file);

}  // namespace sdl
