#pragma once

#include <cairo.h>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// PNG of an ARGB32 surface, no time stamps. A picture of at most 256 distinct colours is written as
// a palette PNG (the same pixels, a quarter of the data); an opaque one drops its alpha channel.
Bytes encodePng(cairo_surface_t* surface);

// Baseline JPEG of the surface's colours (alpha is ignored), optimised Huffman tables.
Bytes encodeJpeg(cairo_surface_t* surface, int quality);

// The straight (not premultiplied) RGBA bytes of an ARGB32 surface, row by row.
std::vector<std::uint8_t> straightRgba(cairo_surface_t* surface);

}  // namespace assetgen
