#pragma once

#include <cairo.h>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// PNG of an ARGB32 surface, no time stamps. A picture of at most 256 distinct colours is written as
// a palette PNG (the same pixels, a quarter of the data). A flat picture with more colours (its
// anti-aliased edges) is reduced to 256 when the difference stays invisible; anything else keeps
// its full colours, without the alpha channel when it is opaque.
Bytes encodePng(cairo_surface_t* surface);

// Baseline JPEG of the surface's colours (alpha is ignored), optimised Huffman tables.
Bytes encodeJpeg(cairo_surface_t* surface, int quality);

// Decodes a PNG or JPEG file made by the functions above into an ARGB32 surface (null when the bytes
// are not one).
Surface decodePicture(const Bytes& bytes);

// The straight (not premultiplied) RGBA bytes of an ARGB32 surface, row by row.
std::vector<std::uint8_t> straightRgba(cairo_surface_t* surface);

}  // namespace assetgen
