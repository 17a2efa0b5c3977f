/*
 * Opens a cairo surface with kDensity pixels per design unit and hands the finished picture,
 * encoded, to an AssetSet. Both constructors scale the context, so drawing code can work in design
 * units alone. The destructor drops the context while the surface is still held, since members go
 * only after its body has run.
 */
#include "tools/assetgen/Canvas.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tools/assetgen/ImageWriters.hpp"

namespace assetgen {

Canvas::Canvas(double designWidth, double designHeight) : width_(designWidth), height_(designHeight) {
  // With kDensity at 2, 60 x 90 units give 120 x 180 pixels; 0.5 of a unit still passes, 0.25
  // aborts.
  double pixelW = designWidth * kDensity;
  double pixelH = designHeight * kDensity;
  if (pixelW != std::floor(pixelW) || pixelH != std::floor(pixelH)) {
    // A programmer mistake, checked in every build type: the picture would not be its stated size.
    std::fprintf(stderr, "assetgen: %g x %g design units is not a whole number of pixels\n", designWidth,
                 designHeight);
    std::abort();
  }
  surface_ = Surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixelW), static_cast<int>(pixelH)),
      cairo_surface_destroy);
  cr_ = cairo_create(surface_.get());
  cairo_scale(cr_, kDensity, kDensity);
}

Canvas::Canvas(Surface surface, double designWidth, double designHeight)
    : surface_(std::move(surface)), width_(designWidth), height_(designHeight) {
  cr_ = cairo_create(surface_.get());
  cairo_scale(cr_, kDensity, kDensity);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
}

int Canvas::pixelWidth() const {
  return static_cast<int>(width_ * kDensity);
}
int Canvas::pixelHeight() const {
  return static_cast<int>(height_ * kDensity);
}

void Canvas::savePng(AssetSet& set, const std::string& name) const {
  // Cairo may hold back drawing, so the flush completes the pixels before they are encoded.
  cairo_surface_flush(surface_.get());
  set.addPicture(name, encodePng(surface_.get()));
}

void Canvas::saveJpeg(AssetSet& set, const std::string& name, int quality) const {
  cairo_surface_flush(surface_.get());
  set.addPicture(name, encodeJpeg(surface_.get(), quality));
}

}  // namespace assetgen
