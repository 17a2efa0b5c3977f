#include "tools/assetgen/ImageWriters.hpp"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace assetgen {
namespace {

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

[[noreturn]] void pngFailed(png_structp, png_const_charp message) {
  // Only a programmer mistake (bad sizes) or running out of memory gets here.
  std::fprintf(stderr, "assetgen: PNG encoding failed: %s\n", message);
  std::abort();
}

enum class PngKind { Palette, Rgb, Rgba };

}  // namespace

std::vector<std::uint8_t> straightRgba(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  assert(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    std::uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = row[x];
      unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      } else if (a == 0) {
        r = g = b = 0;
      }
      out[4 * x + 0] = static_cast<std::uint8_t>(std::min(r, 255u));
      out[4 * x + 1] = static_cast<std::uint8_t>(std::min(g, 255u));
      out[4 * x + 2] = static_cast<std::uint8_t>(std::min(b, 255u));
      out[4 * x + 3] = static_cast<std::uint8_t>(a);
    }
  }
  return rgba;
}

Bytes encodePng(cairo_surface_t* surface) {
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  std::vector<std::uint8_t> rgba = straightRgba(surface);
  size_t pixels = static_cast<size_t>(width) * height;

  // Count colours (stop past 256) and look for transparency.
  std::map<std::uint32_t, int> palette;
  bool opaque = true;
  for (size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &rgba[4 * i];
    opaque = opaque && p[3] == 255;
    if (palette.size() <= 256) {
      std::uint32_t key = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                          (std::uint32_t{p[1]} << 8) | p[2];
      palette.emplace(key, 0);
    }
  }
  PngKind kind = palette.size() <= 256 ? PngKind::Palette : opaque ? PngKind::Rgb : PngKind::Rgba;

  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendToBytes, flushNothing);
  png_set_compression_level(png, 9);

  std::vector<std::uint8_t> rows;
  int channels = 4;
  if (kind == PngKind::Palette) {
    // Translucent entries first, so that the transparency chunk stays short.
    std::vector<std::uint32_t> colours;
    for (auto& [key, index] : palette) colours.push_back(key);
    std::stable_sort(colours.begin(), colours.end(),
                     [](std::uint32_t a, std::uint32_t b) { return (a >> 24) < (b >> 24); });
    std::vector<png_color> entries;
    std::vector<png_byte> alphas;
    for (size_t i = 0; i < colours.size(); ++i) {
      std::uint32_t c = colours[i];
      palette[c] = static_cast<int>(i);
      entries.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                  static_cast<png_byte>(c)});
      if ((c >> 24) != 255) alphas.push_back(static_cast<png_byte>(c >> 24));
    }
    int depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
    png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    rows.assign(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
        std::uint32_t key = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                            (std::uint32_t{p[1]} << 8) | p[2];
        unsigned index = static_cast<unsigned>(palette[key]);
        size_t bit = static_cast<size_t>(x) * depth;
        rows[y * rowBytes + bit / 8] |= static_cast<std::uint8_t>(index << (8 - depth - bit % 8));
      }
    }
    channels = 0;
  } else {
    channels = kind == PngKind::Rgb ? 3 : 4;
    png_set_IHDR(png, info, width, height, 8, kind == PngKind::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind == PngKind::Rgb) {
      rows.resize(pixels * 3);
      for (size_t i = 0; i < pixels; ++i) std::copy_n(&rgba[4 * i], 3, &rows[3 * i]);
    } else {
      rows = std::move(rgba);
    }
  }

  png_write_info(png, info);
  size_t rowBytes = channels == 0 ? rows.size() / height : static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; ++y) png_write_row(png, rows.data() + y * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes encodeJpeg(cairo_surface_t* surface, int quality) {
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  std::vector<std::uint8_t> rgba = straightRgba(surface);

  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = TRUE;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* in = &rgba[static_cast<size_t>(info.next_scanline) * width * 4];
    for (int x = 0; x < width; ++x) std::copy_n(in + 4 * x, 3, &row[3 * static_cast<size_t>(x)]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace assetgen
