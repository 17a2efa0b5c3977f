#pragma once

#include <cairo.h>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// Pixels per design unit of every picture; the manifest declares it to the game.
inline constexpr int kDensity = 2;

// An ARGB picture of a given size in design units at kDensity. Drawing happens in design units, with
// the origin at the top left and y down.
//
// The game stretches its 1024 x 768 design area to the window and squeezes every screen to 0.8 of its
// width, so a design unit is square on a 5:3 window (the desktop's 1280 x 768) and a little wide on
// 16:9. Pictures are drawn square in design units, which is right on today's wide screens; only a
// 4:3 screen shows them narrower.
class Canvas {
 public:
  Canvas(double designWidth, double designHeight);
  // Draws on `surface` (a vector one, for example) at the same kDensity pixels per design unit.
  Canvas(Surface surface, double designWidth, double designHeight);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  // Size in design units.
  double width() const { return width_; }
  double height() const { return height_; }
  int pixelWidth() const;
  int pixelHeight() const;
  const Surface& surface() const { return surface_; }

  // Encodes the picture and adds it to the set under `name`.
  void savePng(AssetSet& set, const std::string& name) const;
  void saveJpeg(AssetSet& set, const std::string& name, int quality) const;

 private:
  Surface surface_;
  cairo_t* cr_ = nullptr;
  double width_ = 0;
  double height_ = 0;
};

}  // namespace assetgen
