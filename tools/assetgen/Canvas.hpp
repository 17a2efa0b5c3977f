#pragma once

#include <cairo.h>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// Pixels per design unit of every picture; the manifest declares it to the game.
inline constexpr int kDensity = 2;

// The game draws every screen squeezed to 0.8 of its width. Pictures meant for the screens are
// drawn this much wider, so that circles come out round and letters upright where players see them.
inline constexpr double kStretch = 1.25;

enum class Squeeze {
  Compensate,  // drawn in screen units: the drawing space is the design width / kStretch wide
  None,        // drawn in design units as they are (the font page, the application icon)
};

// An ARGB picture of a given size in design units at kDensity. Drawing happens in a space with the
// origin at the top left and y down, measured in screen units (see Squeeze).
class Canvas {
 public:
  Canvas(double designWidth, double designHeight, Squeeze squeeze = Squeeze::Compensate);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  // Size of the drawing space.
  double width() const { return width_; }
  double height() const { return height_; }
  int pixelWidth() const;
  int pixelHeight() const;
  double stretch() const { return stretch_; }
  const Surface& surface() const { return surface_; }

  // Encodes the picture and adds it to the set under `name`.
  void savePng(AssetSet& set, const std::string& name) const;
  void saveJpeg(AssetSet& set, const std::string& name, int quality) const;

 private:
  Surface surface_;
  cairo_t* cr_ = nullptr;
  double width_ = 0;
  double height_ = 0;
  double stretch_ = 1.0;
};

}  // namespace assetgen
