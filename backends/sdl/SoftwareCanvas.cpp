/*
 * Couples a surface in memory, a software renderer that draws into it and the drawer that turns
 * draw lists into SDL calls. The constructor makes them in that order and stops at the first
 * failure, leaving the later ones null; settings then do nothing and counts give 0. A draw passes
 * through the drawer into the surface, which the pixel readers and the PNG export read directly.
 */
#include "backends/sdl/SoftwareCanvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "backends/sdl/SdlDrawListRenderer.hpp"
#include "engine/DrawList.hpp"
#include "engine/Log.hpp"

namespace sdl {

SoftwareCanvas::SoftwareCanvas(int width, int height) : width_(width), height_(height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) {
    engine::logWarning("Couldn't make a %d x %d canvas: %s", width, height, SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_ == nullptr) {
    engine::logWarning("Couldn't make the software renderer: %s", SDL_GetError());
    return;
  }
  // Made last, so a non-null renderer_, which is what isValid() tests, also means that drawer_ is
  // set.
  drawer_ = std::make_unique<SdlDrawListRenderer>(renderer_, surface_);
}

SoftwareCanvas::~SoftwareCanvas() {
  // Users go before what they use: the drawer needs the renderer to outlive it, and the renderer
  // draws into the surface.
  drawer_.reset();
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_ != nullptr) {
    SDL_FreeSurface(surface_);
  }
}

void SoftwareCanvas::draw(const engine::DrawList& list, engine::Size designSize) {
  if (!isValid()) {
    return;
  }
  drawer_->draw(list, designSize);
  // SDL may queue render commands; without the flush, code reading the surface's memory could miss
  // part of this frame.
  SDL_RenderFlush(renderer_);
}

void SoftwareCanvas::setDrawsChangesOnly(bool changesOnly) {
  if (drawer_) {
    drawer_->setDrawsChangesOnly(changesOnly);
  }
}

void SoftwareCanvas::setDrawsTurnedQuadsItself(bool itself) {
  if (drawer_) {
    drawer_->setDrawsTurnedQuadsItself(itself);
  }
}

void SoftwareCanvas::invalidate() {
  if (drawer_) {
    drawer_->invalidate();
  }
}

std::vector<std::uint32_t> SoftwareCanvas::pixels() const {
  std::vector<std::uint32_t> all;
  if (surface_ == nullptr) {
    return all;
  }
  all.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    // Copied row by row because a surface row may be padded: pitch can exceed width * 4 bytes,
    // while the result is packed.
    SDL_memcpy(
        all.data() + static_cast<std::ptrdiff_t>(y) * width_,
        static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch,
        static_cast<std::size_t>(width_) * 4);
  }
  return all;
}

long SoftwareCanvas::changedPixels() const {
  long pixels = 0;
  if (drawer_) {
    for (const SDL_Rect& area : drawer_->changedRectangles()) {
      // Areas add up: rectangles of 10 x 4 and 3 x 2 give 46.
      pixels += static_cast<long>(area.w) * area.h;
    }
  }
  return pixels;
}

std::size_t SoftwareCanvas::changedRectangleCount() const {
  return drawer_ ? drawer_->changedRectangles().size() : 0;
}

Rgb SoftwareCanvas::pixel(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
    return {};
  }
  const auto* row =
      static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  std::uint32_t value = 0;
  SDL_memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  Rgb colour;
  // The surface's format says where each channel sits: 0xFF102030 in ARGB8888 gives r 16, g 32, b
  // 48.
  SDL_GetRGB(value, surface_->format, &colour.r, &colour.g, &colour.b);
  return colour;
}

bool SoftwareCanvas::savePng(const std::string& file) const {
  if (surface_ == nullptr) {
    engine::logWarning("Couldn't save %s: no canvas", file.c_str());
    return false;
  }
  // PNG without an alpha channel: what is on screen is opaque.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
  if (rgb == nullptr) {
    engine::logWarning("Couldn't save %s: %s", file.c_str(), SDL_GetError());
    return false;
  }
  const bool saved = IMG_SavePNG(rgb, file.c_str()) == 0;
  if (!saved) {
    engine::logWarning("Couldn't save %s: %s", file.c_str(), IMG_GetError());
  }
  // Freed whether or not the save worked, since the converted copy belongs to this function.
  SDL_FreeSurface(rgb);
  return saved;
}

int SoftwareCanvas::uploadCount() const {
  return drawer_ ? drawer_->uploadCount() : 0;
}

bool saveScreenshot(const engine::DrawList& list, engine::Size designSize, int width, int height,
                    const std::string& file) {
  SoftwareCanvas canvas(width, height);
  if (!canvas.isValid()) {
    return false;
  }
  canvas.draw(list, designSize);
  return canvas.savePng(file);
}

}  // namespace sdl
