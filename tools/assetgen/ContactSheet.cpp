/*
 * Decodes the pictures whose names start with the prefix, sorts them, gives each a place on a
 * sheet of fixed width and paints them with their names into one PNG. Layout finishes before any
 * drawing, because the height of the cairo surface is known only once the last shelf is filled.
 * The items carry the decoded surface together with the size and position that the drawing loop
 * reads back. A picture that does not decode ends the run before any file is written.
 */
#include "tools/assetgen/ContactSheet.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/ImageWriters.hpp"

namespace assetgen {
namespace {

constexpr double kSheetWidth = 2400;
constexpr double kGap = 16;
constexpr double kLabel = 22;
constexpr double kMaxCellWidth = 560;
constexpr double kMaxCellHeight = 380;

struct Item {
  const std::string* name;
  Surface picture;
  double width, height;  // on the sheet, as the game shows the picture
  double x = 0, y = 0;
};

}  // namespace

bool writeContactSheet(const AssetSet& set, const std::string& file, const std::string& prefix, double zoom) {
  std::vector<Item> items;
  for (const auto& [name, asset] : set.files()) {
    if (!asset.picture || name.rfind(prefix, 0) != 0)
      continue;
    // The files as written, so that what the sheet shows is what the game will load.
    Surface picture = decodePicture(asset.bytes);
    if (!picture) {
      std::fprintf(stderr, "assetgen: %s does not decode\n", name.c_str());
      return false;
    }
    // A picture of 1120 x 380 pixels gets the factor min(1, 0.5, 1) = 0.5 and lands at 560 x 190.
    // The zoom is applied after the cap, so at zoom 2 it takes 1120 x 380 and may exceed the cell
    // limits.
    double w = cairo_image_surface_get_width(picture.get());
    double h = cairo_image_surface_get_height(picture.get());
    // Small pictures at their full pixel size (twice the game's), large ones shrunk to fit a cell.
    double scale = std::min({1.0, kMaxCellWidth / w, kMaxCellHeight / h}) * zoom;
    items.push_back(Item{&name, picture, w * scale, h * scale});
  }
  // Shelf packing, in name order with numbers compared as numbers (card_2 before card_10).
  auto natural = [](const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
        size_t ei = i, ej = j;
        while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
        while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
        // Longer runs of digits are larger numbers (names hold no leading zeros).
        if (ei - i != ej - j)
          return ei - i < ej - j;
        // Digit runs of equal length have the same order as text and as numbers, so nothing is
        // converted and no long number can overflow.
        int order = a.compare(i, ei - i, b, j, ej - j);
        if (order != 0)
          return order < 0;
        i = ei;
        j = ej;
      } else {
        if (a[i] != b[j])
          return a[i] < b[j];
        ++i;
        ++j;
      }
    }
    // At least one name has run out here, so the shorter remainder comes first; two equal names
    // give false, as the sort requires.
    return a.size() - i < b.size() - j;
  };
  std::stable_sort(items.begin(), items.end(),
                   [&](const Item& a, const Item& b) { return natural(*a.name, *b.name); });
  double x = kGap, y = kGap, shelf = 0;
  for (Item& item : items) {
    double cellWidth = std::max(item.width, 120.0);
    // Cells 560 wide start at 16, 592, 1168 and 1744; a fifth would begin at 2320 and end past
    // 2400, so it opens a new shelf. The test on x keeps a cell wider than the sheet from leaving
    // an empty shelf before it.
    if (x + cellWidth + kGap > kSheetWidth && x > kGap) {
      x = kGap;
      y += shelf + kLabel + kGap;
      shelf = 0;
    }
    item.x = x;
    item.y = y;
    x += cellWidth + kGap;
    shelf = std::max(shelf, item.height);
  }
  // The loop adds a shelf's height only when the next one opens, so the last shelf is added here.
  // With no items this gives 54.
  double height = y + shelf + kLabel + kGap;

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kSheetWidth),
                                                      static_cast<int>(std::ceil(height)));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.34, 0.36, 0.42);
  cairo_paint(cr);
  for (const Item& item : items) {
    // A checkerboard behind each picture shows its transparent parts.
    cairo_save(cr);
    cairo_rectangle(cr, item.x, item.y, item.width, item.height);
    cairo_clip(cr);
    for (double cy = item.y; cy < item.y + item.height; cy += 8) {
      for (double cx = item.x; cx < item.x + item.width; cx += 8) {
        bool dark = (static_cast<int>((cx - item.x) / 8) + static_cast<int>((cy - item.y) / 8)) % 2 == 0;
        cairo_set_source_rgb(cr, dark ? 0.42 : 0.47, dark ? 0.44 : 0.49, dark ? 0.5 : 0.55);
        cairo_rectangle(cr, cx, cy, 8, 8);
        cairo_fill(cr);
      }
    }
    cairo_translate(cr, item.x, item.y);
    cairo_scale(cr, item.width / cairo_image_surface_get_width(item.picture.get()),
                item.height / cairo_image_surface_get_height(item.picture.get()));
    cairo_set_source_surface(cr, item.picture.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);

    useFont(cr, Face::Sans, 13);
    cairo_set_source_rgb(cr, 0.93, 0.94, 0.97);
    cairo_move_to(cr, item.x, item.y + item.height + 15);
    cairo_show_text(cr, item.name->c_str());
  }
  cairo_destroy(cr);
  // If the surface could not be created, cairo keeps the error in it, drawing does nothing and the
  // write returns that status.
  cairo_status_t status = cairo_surface_write_to_png(sheet, file.c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: couldn't write %s: %s\n", file.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace assetgen
