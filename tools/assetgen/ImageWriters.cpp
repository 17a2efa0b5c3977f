/*
 * Turns cairo surfaces into PNG or JPEG bytes in memory, and such bytes back into surfaces.
 * encodePng takes straight RGBA from straightRgba, counts the distinct colours and writes a
 * palette picture when they fit or when quantize accepts a reduction, else full RGB or RGBA.
 * encodeJpeg starts from the same straight bytes and drops the alpha. decodePicture picks the
 * decoder by the leading bytes. Encoding errors are not returned to the caller: they end the
 * process.
 */
#include "tools/assetgen/ImageWriters.hpp"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace assetgen {
namespace {

// libpng calls this for each piece of output. The io pointer is the Bytes object given to
// png_set_write_fn, which must outlive the write struct.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but with a null function libpng would fall back to its own, which
// treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// libpng requires that its error function never returns. Aborting meets that, so encodePng needs
// no setjmp.
[[noreturn]] void pngFailed(png_structp, png_const_charp message) {
  // Only a programmer mistake (bad sizes) or running out of memory gets here.
  std::fprintf(stderr, "assetgen: PNG encoding failed: %s\n", message);
  std::abort();
}

enum class PngKind { Palette, Rgb, Rgba };

}  // namespace

std::vector<std::uint8_t> straightRgba(cairo_surface_t* surface) {
  // Pending drawing must reach the pixels before they are read directly.
  cairo_surface_flush(surface);
  assert(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Surface rows lie stride bytes apart, which can be more than width * 4, while the output rows
    // are packed without gaps.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    std::uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = row[x];
      unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Undoes the premultiplication; adding a / 2 rounds to the nearest value. A stored 64 at
      // alpha 128 becomes (16320 + 64) / 128 = 128.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      } else if (a == 0) {
        // Invisible pixels all become the same value, so they take up one colour in the histogram
        // and not several.
        r = g = b = 0;
      }
      // A channel larger than its alpha would come out above 255 and wrap in the cast.
      out[4 * x + 0] = static_cast<std::uint8_t>(std::min(r, 255u));
      out[4 * x + 1] = static_cast<std::uint8_t>(std::min(g, 255u));
      out[4 * x + 2] = static_cast<std::uint8_t>(std::min(b, 255u));
      out[4 * x + 3] = static_cast<std::uint8_t>(a);
    }
  }
  return rgba;
}

namespace {

struct Colour {
  std::uint32_t key;  // a << 24 | r << 16 | g << 8 | b
  std::uint32_t count;
};

// c counts from the top byte: 0 is alpha (shift 24), 3 is blue (shift 0). The four-element arrays
// below use the same order.
int channel(std::uint32_t key, int c) {
  return static_cast<int>((key >> (8 * (3 - c))) & 0xff);
}

// Distance as the eye meets it on screen: colour differences count in proportion to how opaque the
// pixels are, alpha differences in full.
double distance(const double* a, std::uint32_t key) {
  // The larger alpha counts, so a colour error stays in full if either side is opaque. With both
  // alphas at 51 the factor is 0.2, and a squared colour difference of 100 adds 20.
  double alpha = std::max(a[0], static_cast<double>(channel(key, 0))) / 255.0;
  double da = a[0] - channel(key, 0);
  double dr = a[1] - channel(key, 1), dg = a[2] - channel(key, 2), db = a[3] - channel(key, 3);
  return da * da + alpha * (dr * dr + dg * dg + db * db);
}

// A run of neighbouring colours, end excluded. axis is the channel with the widest spread, range
// that spread, and weight the number of pixels, not of colours.
struct Box {
  size_t begin, end;  // range in the colour list
  int axis = 0;
  int range = 0;
  std::uint64_t weight = 0;
};

// Recomputes everything but the bounds, so it has to run again whenever a box gets new ones.
void measure(Box& box, const std::vector<Colour>& colours) {
  int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
  box.weight = 0;
  for (size_t i = box.begin; i < box.end; ++i) {
    for (int c = 0; c < 4; ++c) {
      lo[c] = std::min(lo[c], channel(colours[i].key, c));
      hi[c] = std::max(hi[c], channel(colours[i].key, c));
    }
    box.weight += colours[i].count;
  }
  // Starting below zero means an axis is chosen even when all spreads are 0. On a tie the earlier
  // channel wins, alpha first.
  box.range = -1;
  for (int c = 0; c < 4; ++c) {
    if (hi[c] - lo[c] > box.range) {
      box.range = hi[c] - lo[c];
      box.axis = c;
    }
  }
}

// Median cut to at most 256 colours, then a few rounds of refinement. Returns the palette
// (translucent entries first) and the index of every distinct colour, or nothing when the result
// would show: flat art passes, photographs and wide soft gradients keep their full colours.
bool quantize(std::vector<Colour>& colours, std::vector<std::uint32_t>& palette,
              std::vector<std::uint8_t>& indexOf) {
  std::vector<Box> boxes{{0, colours.size()}};
  measure(boxes[0], colours);
  while (boxes.size() < 256) {
    // Split the box whose spread, weighted by how many pixels it holds, is largest.
    size_t best = boxes.size();
    double bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // The square root keeps large, nearly flat areas from taking all the splits: a range of 10
      // over 10000 pixels and a range of 100 over 100 pixels both score 1000.
      double score = boxes[i].range * std::sqrt(static_cast<double>(boxes[i].weight));
      // A box with a single colour cannot be split, whatever its score.
      if (boxes[i].end - boxes[i].begin > 1 && score > bestScore) {
        bestScore = score;
        best = i;
      }
    }
    if (best == boxes.size())
      break;
    // This is a copy because the slot is overwritten and push_back may move the vector. Sorting
    // only inside this box leaves the ranges of the others valid.
    Box box = boxes[best];
    auto first = colours.begin() + static_cast<ptrdiff_t>(box.begin);
    auto last = colours.begin() + static_cast<ptrdiff_t>(box.end);
    std::sort(first, last, [&](const Colour& a, const Colour& b) {
      int ca = channel(a.key, box.axis), cb = channel(b.key, box.axis);
      // Comparing whole keys on a tie gives one possible order, so equal input gives equal output
      // on every run.
      return ca != cb ? ca < cb : a.key < b.key;
    });
    std::uint64_t half = box.weight / 2, run = 0;
    size_t split = box.begin + 1;
    // The split falls where half the pixels are reached. Counts 5, 1, 1, 1 have a half of 4, so
    // the first colour stands alone. Stopping before the last colour leaves at least one for the
    // upper box.
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      run += colours[i].count;
      split = i + 1;
      if (run >= half)
        break;
    }
    Box low{box.begin, split}, high{split, box.end};
    measure(low, colours);
    measure(high, colours);
    boxes[best] = low;
    boxes.push_back(high);
  }

  // Each box's weighted mean, then Lloyd rounds on the distinct colours.
  std::vector<std::array<double, 4>> means(boxes.size());
  // owner runs parallel to colours, and so does indexOf later, so colours must not be reordered
  // from here on.
  std::vector<std::uint16_t> owner(colours.size());
  for (size_t b = 0; b < boxes.size(); ++b) {
    std::array<double, 4> sum{};
    for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      for (int c = 0; c < 4; ++c)
        sum[c] += static_cast<double>(channel(colours[i].key, c)) * colours[i].count;
      owner[i] = static_cast<std::uint16_t>(b);
    }
    // The weight cannot be zero: each box holds at least one colour, and each colour was counted
    // at least once.
    for (int c = 0; c < 4; ++c) means[b][c] = sum[c] / static_cast<double>(boxes[b].weight);
  }
  auto keyOf = [](const std::array<double, 4>& m) {
    std::uint32_t key = 0;
    for (int c = 0; c < 4; ++c)
      key = (key << 8) | static_cast<std::uint32_t>(std::lround(std::clamp(m[c], 0.0, 255.0)));
    return key;
  };
  for (int round = 0; round < 3; ++round) {
    // Distances are taken to the rounded entries, as the file will store them, not to the exact
    // means.
    std::vector<std::uint32_t> keys(means.size());
    for (size_t b = 0; b < means.size(); ++b) keys[b] = keyOf(means[b]);
    std::vector<std::array<double, 4>> sums(means.size(), std::array<double, 4>{});
    std::vector<double> weights(means.size(), 0);
    for (size_t i = 0; i < colours.size(); ++i) {
      double c[4];
      for (int k = 0; k < 4; ++k) c[k] = channel(colours[i].key, k);
      // The search starts from the present owner and moves only for a strictly smaller distance,
      // so ties change nothing. An exact match ends it early.
      size_t best = owner[i];
      double bestDistance = distance(c, keys[best]);
      for (size_t b = 0; b < keys.size() && bestDistance > 0; ++b) {
        double d = distance(c, keys[b]);
        if (d < bestDistance) {
          bestDistance = d;
          best = b;
        }
      }
      owner[i] = static_cast<std::uint16_t>(best);
      for (int k = 0; k < 4; ++k) sums[best][k] += c[k] * colours[i].count;
      weights[best] += colours[i].count;
    }
    for (size_t b = 0; b < means.size(); ++b) {
      // An entry that lost all its colours keeps its old mean; dividing would give NaN.
      if (weights[b] > 0) {
        for (int k = 0; k < 4; ++k) means[b][k] = sums[b][k] / weights[b];
      }
    }
  }

  // The last assignment above is final; judge it.
  std::vector<std::uint32_t> keys(means.size());
  // The means moved once more after that assignment, so the entries are rounded again before they
  // are judged.
  for (size_t b = 0; b < means.size(); ++b) keys[b] = keyOf(means[b]);
  // A colour that covers an area (a gradient band) must stay within a few steps; a rare one (an
  // anti-aliased edge pixel) may move further without anyone seeing it.
  double squared = 0, pixels = 0, total = 0;
  for (const Colour& colour : colours) total += colour.count;
  for (size_t i = 0; i < colours.size(); ++i) {
    double c[4];
    for (int k = 0; k < 4; ++k) c[k] = channel(colours[i].key, k);
    double d = distance(c, keys[owner[i]]);
    squared += d * colours[i].count;
    pixels += colours[i].count;
    // Limits are squared distances: 75 is 5 steps in each of three opaque colour channels, 1728 is
    // 24 steps. In a picture of 100000 pixels a colour is held to the strict limit from 50 pixels
    // on; below 24000 pixels in total, from 12 on.
    double limit = colours[i].count >= std::max(12.0, total / 2000) ? 3 * 5 * 5 : 3 * 24 * 24;
    if (d > limit)
      return false;
  }
  // The division by 4 averages over the channels. A perfect match is given 99 to avoid dividing by
  // zero, and the floor of 42 dB allows a mean squared error of about 4.1.
  double mse = squared / pixels / 4;
  double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
  if (psnr < 42)
    return false;

  // Translucent entries first, so that the transparency chunk stays short.
  std::vector<size_t> order(keys.size());
  for (size_t b = 0; b < order.size(); ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return (keys[a] >> 24) < (keys[b] >> 24); });
  std::vector<std::uint8_t> rank(keys.size());
  // The outputs are touched only once all checks have passed, so a rejected picture leaves both
  // vectors as they came.
  palette.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    // rank is the inverse of order: with order 2, 0, 1 the old entry 2 becomes 0, entry 0 becomes
    // 1 and entry 1 becomes 2.
    rank[order[i]] = static_cast<std::uint8_t>(i);
    palette.push_back(keys[order[i]]);
  }
  indexOf.resize(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) indexOf[i] = rank[owner[i]];
  return true;
}

}  // namespace

Bytes encodePng(cairo_surface_t* surface) {
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  std::vector<std::uint8_t> rgba = straightRgba(surface);
  size_t pixels = static_cast<size_t>(width) * height;
  // Packs a pixel in the key layout of Colour, alpha on top, although the bytes lie in memory as
  // R, G, B, A.
  auto keyAt = [&](size_t i) {
    const std::uint8_t* p = &rgba[4 * i];
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  };

  std::unordered_map<std::uint32_t, std::uint32_t> histogram;
  bool opaque = true;
  for (size_t i = 0; i < pixels; ++i) {
    ++histogram[keyAt(i)];
    opaque = opaque && rgba[4 * i + 3] == 255;
  }
  // Sorted, so that the result never depends on the hash table's order.
  std::vector<Colour> colours;
  colours.reserve(histogram.size());
  for (const auto& [key, count] : histogram) colours.push_back({key, count});
  std::sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) { return a.key < b.key; });

  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> indexOf;
  PngKind kind = opaque ? PngKind::Rgb : PngKind::Rgba;
  // Few enough colours for one entry each, so nothing is lost and the highest index, 255, still
  // fits a byte.
  if (colours.size() <= 256) {
    std::vector<size_t> order(colours.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return (colours[a].key >> 24) < (colours[b].key >> 24); });
    indexOf.resize(colours.size());
    for (size_t i = 0; i < order.size(); ++i) {
      palette.push_back(colours[order[i]].key);
      indexOf[order[i]] = static_cast<std::uint8_t>(i);
    }
    kind = PngKind::Palette;
  } else if (quantize(colours, palette, indexOf)) {
    kind = PngKind::Palette;
  }

  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendToBytes, flushNothing);
  png_set_compression_level(png, 9);

  std::vector<std::uint8_t> rows;
  size_t rowBytes = 0;
  if (kind == PngKind::Palette) {
    std::unordered_map<std::uint32_t, std::uint8_t> lookup;
    // quantize may have reordered colours, but indexOf matches that new order, so pairing by
    // position is right in both cases.
    for (size_t i = 0; i < colours.size(); ++i) lookup.emplace(colours[i].key, indexOf[i]);
    std::vector<png_color> entries;
    std::vector<png_byte> alphas;
    for (std::uint32_t c : palette) {
      entries.push_back(
          png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
      // PNG treats palette entries beyond the end of the transparency chunk as opaque. Alphas 0,
      // 128, 255, 255 thus need two bytes, which works only because translucent entries come
      // first.
      if ((c >> 24) != 255)
        alphas.push_back(static_cast<png_byte>(c >> 24));
    }
    // The smallest depth PNG allows for the palette: 5 colours take 4 bits, 17 take 8.
    int depth = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
    png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    if (!alphas.empty())
      png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    // Filters predict a byte from its neighbours, which seldom helps with indices, as close
    // numbers need not be close colours.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    // Rounds up to whole bytes: 5 pixels at 4 bits are 20 bits, so 3 bytes.
    rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    rows.assign(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned index = lookup[keyAt(static_cast<size_t>(y) * width + x)];
        size_t bit = static_cast<size_t>(x) * depth;
        // The leftmost pixel takes the highest bits. At depth 2, pixel 1 starts at bit 2 and
        // shifts by 8 - 2 - 2 = 4. The row must start zeroed, since indices are ORed in.
        rows[y * rowBytes + bit / 8] |= static_cast<std::uint8_t>(index << (8 - depth - bit % 8));
      }
    }
  } else {
    int channels = kind == PngKind::Rgb ? 3 : 4;
    png_set_IHDR(png, info, width, height, 8, kind == PngKind::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    rowBytes = static_cast<size_t>(width) * channels;
    if (kind == PngKind::Rgb) {
      rows.resize(pixels * 3);
      for (size_t i = 0; i < pixels; ++i) std::copy_n(&rgba[4 * i], 3, &rows[3 * i]);
    } else {
      // rgba is empty after this, so keyAt must not be called any more.
      rows = std::move(rgba);
    }
  }

  png_write_info(png, info);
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
  // The standard handler prints a message and exits the process on a fatal error, which is why the
  // calls below have no result checks.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and leaves it to the caller, hence std::free at the end. Pointer
  // and size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before. They also reset the
  // coding and DCT choices, so those follow after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = TRUE;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what moves this loop on.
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

namespace assetgen {
namespace {

// A read position in bytes that belong to someone else; they must stay alive while cairo reads.
struct Reader {
  const Bytes* bytes;
  size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  // cairo expects exactly the length it asked for, so a short remainder is an error, not a partial
  // read.
  if (reader->offset + length > reader->bytes->size())
    return CAIRO_STATUS_READ_ERROR;
  std::copy_n(reader->bytes->data() + reader->offset, length, data);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

Surface decodeJpeg(const Bytes& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Has to sit between reading the header, which sets a default, and starting the decompressor,
  // which uses the value.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::vector<JSAMPLE> row(static_cast<size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // The target row is worked out before the read, because jpeg_read_scanlines advances
    // output_scanline.
    auto* out =
        reinterpret_cast<std::uint32_t*>(data + static_cast<ptrdiff_t>(info.output_scanline) * stride);
    jpeg_read_scanlines(&info, rows, 1);
    for (JDIMENSION x = 0; x < info.output_width; ++x) {
      out[x] = 0xff000000u | (std::uint32_t{row[3 * x]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) |
               row[3 * x + 2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Tells cairo that the pixels were changed behind its back, so that it drops anything cached.
  cairo_surface_mark_dirty(surface);
  return Surface(surface, cairo_surface_destroy);
}

}  // namespace

Surface decodePicture(const Bytes& bytes) {
  static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G'};
  if (bytes.size() > 4 && std::equal(kPngSignature, kPngSignature + 4, bytes.begin())) {
    Reader reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    // On failure cairo returns an error surface, not null, and that too has to be released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return nullptr;
    }
    return Surface(surface, cairo_surface_destroy);
  }
  if (bytes.size() > 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
    return decodeJpeg(bytes);
  return nullptr;
}

}  // namespace assetgen
