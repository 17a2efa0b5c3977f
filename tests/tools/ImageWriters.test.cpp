/*
 * Draws small pictures with cairo, encodes them as PNG or JPEG, decodes the bytes and compares the
 * result with the source as straight RGBA. A change in the writer or in the decoder can therefore
 * fail a test. The allowed difference depends on the picture: none for few colours or noise, some
 * for soft-edged art and JPEG.
 */
#include "tools/assetgen/ImageWriters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using assetgen::Surface;

Surface surface(int width, int height) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
}

// Largest difference of a straight-alpha channel, ignoring the colour of fully transparent pixels.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
  std::vector<std::uint8_t> x = assetgen::straightRgba(a), y = assetgen::straightRgba(b);
  EXPECT_EQ(x.size(), y.size());
  int worst = 0;
  for (size_t i = 0; i + 3 < x.size() && i + 3 < y.size(); i += 4) {
    if (x[i + 3] == 0 && y[i + 3] == 0)
      continue;
    // Alpha is compared too. The bytes widen to int before the subtraction, so 10 and 250 differ
    // by 240 and nothing wraps.
    for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(x[i + c] - y[i + c]));
  }
  return worst;
}

// In a PNG the colour type follows 8 signature bytes, 8 of chunk length and name, 8 of width and
// height and 1 of bit depth: 8 + 8 + 8 + 1 = 25. Shorter data gives -1, which matches no colour
// type.
int colourType(const assetgen::Bytes& png) {
  return png.size() > 25 ? png[25] : -1;
}

// Three colours in all: translucent blue, opaque yellow and the untouched transparent corner.
// Edges on whole pixels add no blended ones.
TEST(ImageWriters, FewColoursMakeAnExactPalettePng) {
  Surface s = surface(40, 30);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgba(cr, 0.2, 0.5, 0.8, 0.5);
  cairo_rectangle(cr, 0, 0, 20, 30);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 0.8, 0.1);
  cairo_rectangle(cr, 20, 0, 20, 15);
  cairo_fill(cr);
  cairo_destroy(cr);
  assetgen::Bytes png = assetgen::encodePng(s.get());
  EXPECT_EQ(colourType(png), 3) << "palette";
  Surface back = assetgen::decodePicture(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(largestDifference(s.get(), back.get()), 0);
}

TEST(ImageWriters, SmoothPhotographKeepsItsColours) {
  // Noise over a gradient: no palette can hold it without a visible change.
  Surface s = surface(64, 64);
  // Writing straight to the pixels needs a flush before and a mark_dirty after, or cairo may work
  // from stale data.
  cairo_surface_flush(s.get());
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s.get()));
  std::uint32_t state = 12345;
  for (int i = 0; i < 64 * 64; ++i) {
    state = state * 1664525u + 1013904223u;
    data[i] = 0xff000000u | ((state >> 8) & 0xffffffu);
  }
  cairo_surface_mark_dirty(s.get());
  assetgen::Bytes png = assetgen::encodePng(s.get());
  EXPECT_EQ(colourType(png), 2) << "opaque RGB without alpha";
  Surface back = assetgen::decodePicture(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(largestDifference(s.get(), back.get()), 0);
}

TEST(ImageWriters, FlatArtWithSoftEdgesStaysCloseWhenReduced) {
  // Anti-aliased circles: hundreds of edge colours, but flat areas.
  Surface s = surface(200, 120);
  cairo_t* cr = cairo_create(s.get());
  const double colours[4][3] = {{0.9, 0.2, 0.2}, {0.2, 0.7, 0.3}, {0.2, 0.4, 0.9}, {0.95, 0.9, 0.8}};
  for (int i = 0; i < 12; ++i) {
    const double* c = colours[i % 4];
    cairo_set_source_rgba(cr, c[0], c[1], c[2], i % 3 == 0 ? 0.6 : 1.0);
    cairo_arc(cr, 15 + i * 15.3, 30 + (i % 5) * 17.1, 11 + i % 4, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  assetgen::Bytes png = assetgen::encodePng(s.get());
  Surface back = assetgen::decodePicture(png);
  ASSERT_TRUE(back);
  EXPECT_LE(largestDifference(s.get(), back.get()), 40) << "only rare edge pixels may move, and not far";
}

TEST(ImageWriters, JpegDecodesAtItsSize) {
  Surface s = surface(96, 48);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 0.1, 0.4, 0.2);
  cairo_paint(cr);
  cairo_destroy(cr);
  Surface back = assetgen::decodePicture(assetgen::encodeJpeg(s.get(), 86));
  ASSERT_TRUE(back);
  EXPECT_EQ(cairo_image_surface_get_width(back.get()), 96);
  EXPECT_EQ(cairo_image_surface_get_height(back.get()), 48);
  // JPEG is lossy even on one flat colour, so a few levels of difference are allowed.
  EXPECT_LE(largestDifference(s.get(), back.get()), 3);
}

}  // namespace
