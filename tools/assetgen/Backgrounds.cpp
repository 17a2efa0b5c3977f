/*
 * Paints four full-screen pictures in design units and adds each to the asset set as an encoded
 * file. The three scenes are built back to front on their own canvas: an opaque full-size fill
 * comes first, then scenery or ornament, then grain, which works on finished pixels and so must
 * run after the last drawing call and before saving. Scattered stars and trees and the grain draw
 * on separately seeded generators, so changing one scatter leaves the others alone. The path
 * helpers append to cairo's current path and the gradient fill keeps it, hence the frequent
 * cairo_new_path calls.
 */
#include "tools/assetgen/Backgrounds.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// 1280 x 768 design units: after the game's 0.8 squeeze the picture still covers the whole screen.
constexpr double kDesignWidth = 1280;
constexpr double kDesignHeight = 768;
constexpr int kJpegQuality = 86;

// Adds a faint grain so that the wide gradients do not band, at half the pixel rate (smoother and
// smaller once compressed).
void grain(const Canvas& canvas, std::uint64_t seed, double strength) {
  cairo_surface_t* surface = canvas.surface().get();
  // Cairo must finish pending drawing before its pixels are touched directly, and must be told
  // afterwards, through cairo_surface_mark_dirty, that they changed.
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  Noise noise(seed);
  // Rounding up gives the last column or row of an odd-sized picture a cell of its own; a width of
  // 5 needs 3 cells, since x = 4 reads cell 2.
  int cellsX = (width + 1) / 2, cellsY = (height + 1) / 2;
  std::vector<double> cells(static_cast<size_t>(cellsX) * cellsY);
  for (double& c : cells) c = (noise.uniform() - 0.5) * 2 * strength;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      double n = cells[static_cast<size_t>(y / 2) * cellsX + x / 2];
      std::uint32_t p = row[x];
      // The same offset goes to red, green and blue, so the grain changes brightness and not hue.
      // Clamping comes before the shift because a value outside 0 to 255 would spill into the
      // neighbouring channel.
      auto channel = [&](int shift) {
        double v = ((p >> shift) & 0xff) + n;
        return static_cast<std::uint32_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))) << shift;
      };
      row[x] = (p & 0xff000000u) | channel(16) | channel(8) | channel(0);
    }
  }
  cairo_surface_mark_dirty(surface);
}

void feltBoard(AssetSet& set) {
  Canvas canvas(kDesignWidth, kDesignHeight);
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  cairo_rectangle(cr, 0, 0, w, h);
  // The outer radius of 960 reaches past the corners. The top corners lie about 754 from the
  // centre, which is 0.78 along the gradient, so they end up roughly halfway between kFelt and
  // kFeltDark.
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.52, 40, w / 2, h * 0.52, w * 0.75);
  cairo_pattern_add_color_stop_rgb(light, 0, kFeltLight.r, kFeltLight.g, kFeltLight.b);
  cairo_pattern_add_color_stop_rgb(light, 0.55, kFelt.r, kFelt.g, kFelt.b);
  cairo_pattern_add_color_stop_rgb(light, 1, kFeltDark.r, kFeltDark.g, kFeltDark.b);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);

  // A quiet woven lattice, barely lighter than the cloth.
  cairo_save(cr);
  cairo_set_line_width(cr, 0.6);
  setColor(cr, withAlpha(hex(0xffffff), 0.025));
  // Starting at -h lets the falling diagonals reach the bottom left corner: the first runs from
  // (-768, 0) to (0, 768). All lines share one path and one stroke, so crossings are no brighter
  // than the lines themselves.
  for (double d = -h; d < w + h; d += 22) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d, h);
    cairo_line_to(cr, d + h, 0);
  }
  cairo_stroke(cr);
  cairo_restore(cr);

  // A darker band behind the heads-up display, and a thin gold inlay around the table.
  cairo_rectangle(cr, 0, 0, w, 96);
  fillVertical(cr, 0, 96, {hex(0x031a10, 0.55), hex(0x031a10, 0.0)});
  // Without this the band's rectangle would still be in the path and would be stroked in gold
  // along with the inlay.
  cairo_new_path(cr);
  roundedRect(cr, 10, 10, w - 20, h - 20, 18);
  setColor(cr, withAlpha(kGold, 0.22));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  roundedRect(cr, 16, 16, w - 32, h - 32, 14);
  setColor(cr, withAlpha(kGold, 0.12));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  grain(canvas, 11, 2.2);
  canvas.saveJpeg(set, "mahjong_bg_1.jpg", kJpegQuality);
}

// Draws a tree whose foot is at `base` and whose tip is exactly `height` above it: the last tier's
// top is 0.42 + 0.29 * 2 = 1.0 of the height. Tiers are painted from the bottom up and overlap,
// the second reaching down to 0.37 while the first peaks at 0.42, so no sky shows between them.
void pine(cairo_t* cr, double x, double base, double height, Rgba colour) {
  double width = height * 0.42;
  // Three stacked tiers, each a little narrower, capped with snow.
  for (int tier = 0; tier < 3; ++tier) {
    double top = base - height * (0.42 + 0.29 * tier);
    double bottom = base - height * (0.1 + 0.27 * tier);
    double half = width * (0.5 - 0.12 * tier);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + half, bottom);
    cairo_line_to(cr, x - half, bottom);
    cairo_close_path(cr);
    setColor(cr, colour);
    cairo_fill(cr);
    cairo_move_to(cr, x, top);
    // The factor 0.55 is applied to both the half width and the height, which puts the cap's
    // corners exactly on the tier's sloping sides.
    cairo_line_to(cr, x + half * 0.55, top + (bottom - top) * 0.55);
    cairo_curve_to(cr, x + half * 0.2, top + (bottom - top) * 0.45, x - half * 0.2,
                   top + (bottom - top) * 0.62, x - half * 0.55, top + (bottom - top) * 0.55);
    cairo_close_path(cr);
    setColor(cr, withAlpha(kSnow, 0.85));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, x - width * 0.05, base - height * 0.12, width * 0.1, height * 0.12);
  setColor(cr, shade(colour, -0.3));
  cairo_fill(cr);
}

// Fills everything from a wavy ridge down to the bottom of the picture. The sine weights add up to
// 1, so the ridge stays within `amplitude` of baseY and the gradient can start at the highest
// possible crest. Different phases keep stacked ridges from running parallel.
void hill(cairo_t* cr, double w, double h, double baseY, double amplitude, double phase, Rgba top,
          Rgba bottom) {
  cairo_move_to(cr, 0, h);
  for (double x = 0; x <= w + 1; x += 8) {
    double y = baseY - amplitude * (0.6 * std::sin(x / w * 2 * M_PI * 1.3 + phase) +
                                    0.4 * std::sin(x / w * 2 * M_PI * 2.7 + phase * 1.7));
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillVertical(cr, baseY - amplitude, h, {top, bottom});
  cairo_new_path(cr);
}

void snowyNight(AssetSet& set) {
  Canvas canvas(kDesignWidth, kDesignHeight);
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  cairo_rectangle(cr, 0, 0, w, h);
  fillVertical(cr, 0, h * 0.78, {kNightTop, hex(0x16285a), kNightBottom});
  cairo_new_path(cr);

  Noise noise(7);
  for (int i = 0; i < 170; ++i) {
    double x = noise.range(0, w), y = noise.range(0, h * 0.6);
    double r = noise.range(0.5, 1.5);
    // Stars fade towards the horizon: at the lowest position, y = 0.6 h, the factor is 1 - 0.8 =
    // 0.2.
    double alpha = noise.range(0.35, 0.95) * (1.0 - y / (h * 0.75));
    circlePath(cr, x, y, r);
    setColor(cr, withAlpha(hex(0xfdfcf2), alpha));
    cairo_fill(cr);
  }
  // The moon, with a soft halo.
  double mx = w * 0.83, my = h * 0.17;
  circlePath(cr, mx, my, 120);
  fillRadial(cr, mx, my, 120, hex(0xdfe8ff, 0.28), hex(0xdfe8ff, 0.0));
  cairo_new_path(cr);
  circlePath(cr, mx, my, 34);
  // The gradient's centre sits up and left of the disc's, which makes the moon look round and lit
  // from that side.
  fillRadial(cr, mx - 8, my - 8, 40, hex(0xfffdf0), hex(0xe7e9f2));
  cairo_new_path(cr);
  for (auto [dx, dy, r] : {std::array<double, 3>{-10, 6, 6}, {9, -9, 4}, {12, 12, 3}}) {
    circlePath(cr, mx + dx, my + dy, r);
    setColor(cr, hex(0xcfd3e2, 0.6));
    cairo_fill(cr);
  }

  // Far mountains, then snowy hills with pines, lighter towards the front.
  hill(cr, w, h, h * 0.66, 70, 0.4, hex(0x3a5a96), hex(0x2b467c));
  hill(cr, w, h, h * 0.74, 40, 2.1, hex(0x8fa9d6), hex(0x6f8cc0));
  // The pines go between two hills so that they stand on the one behind. Their feet lie at 608.4
  // or lower on the picture, and that hill's ridge never drops below 608.3, so no trunk hangs in
  // the sky.
  Noise trees(21);
  for (int i = 0; i < 16; ++i) {
    double x = trees.range(0, w);
    // A skipped position still uses up a turn, so fewer than 16 pines may appear.
    if (x > w * 0.3 && x < w * 0.7)
      continue;  // keep the middle clear for the buttons
    pine(cr, x, h * 0.8 + trees.range(-6, 10), trees.range(60, 110), hex(0x1d3a5a));
  }
  hill(cr, w, h, h * 0.86, 26, 4.0, hex(0xeaf1ff), hex(0xc5d5f0));
  hill(cr, w, h, h * 0.95, 14, 1.2, hex(0xffffff), hex(0xdbe6f8));
  grain(canvas, 13, 2.0);
  canvas.saveJpeg(set, "title_bg.jpg", kJpegQuality);
}

// The stage of the stand-in rewarded video: the snowy night with the moon to the left, the name in
// gold above, and a felt tray in the middle on which the clip's tiles pair off (the tray's centre
// and size are the clip's: platform/VideoClipScript).
void videoStage(AssetSet& set) {
  Canvas canvas(kDesignWidth, kDesignHeight);
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  cairo_rectangle(cr, 0, 0, w, h);
  fillVertical(cr, 0, h * 0.8, {kNightTop, hex(0x16285a), kNightBottom});
  cairo_new_path(cr);
  Noise noise(29);
  for (int i = 0; i < 150; ++i) {
    double x = noise.range(0, w), y = noise.range(0, h * 0.55);
    circlePath(cr, x, y, noise.range(0.5, 1.6));
    setColor(cr, withAlpha(hex(0xfdfcf2), noise.range(0.35, 0.95) * (1.0 - y / (h * 0.7))));
    cairo_fill(cr);
  }
  double mx = w * 0.14, my = h * 0.15;
  circlePath(cr, mx, my, 110);
  fillRadial(cr, mx, my, 110, hex(0xdfe8ff, 0.26), hex(0xdfe8ff, 0.0));
  cairo_new_path(cr);
  circlePath(cr, mx, my, 30);
  fillRadial(cr, mx - 7, my - 7, 36, hex(0xfffdf0), hex(0xe7e9f2));
  cairo_new_path(cr);
  hill(cr, w, h, h * 0.7, 60, 1.3, hex(0x3a5a96), hex(0x2b467c));
  Noise trees(37);
  for (int i = 0; i < 14; ++i) {
    double x = trees.range(0, w);
    // The gap spans 256 to 1024 and the widest pine reaches about 25 to each side, so foliage
    // stops near 281, short of the tray's frame at 312.
    if (x > w * 0.2 && x < w * 0.8)
      continue;  // the tray stands in the middle
    pine(cr, x, h * 0.84 + trees.range(-6, 10), trees.range(70, 120), hex(0x1d3a5a));
  }
  hill(cr, w, h, h * 0.88, 22, 3.1, hex(0xeaf1ff), hex(0xc5d5f0));
  hill(cr, w, h, h * 0.96, 12, 0.6, hex(0xffffff), hex(0xdbe6f8));

  // The tray: felt in a gold frame, lit from above, with a soft shadow on the snow.
  const double tw = 640, th = 330, tx = (w - tw) / 2, ty = 420 - th / 2;
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, tx, ty + 10, tw, th, 24);
        cairo_fill(m);
      },
      hex(0x000000, 0.55), 12);
  // The frame is a larger solid shape that the felt then covers, leaving an 8-unit border. Its
  // radius of 30 is the felt's 22 plus 8, which keeps the border equally wide around the corners.
  roundedRect(cr, tx - 8, ty - 8, tw + 16, th + 16, 30);
  fillVertical(cr, ty - 8, ty + th + 8, {kGoldLight, kGold, kGoldDark});
  cairo_new_path(cr);
  roundedRect(cr, tx, ty, tw, th, 22);
  cairo_pattern_t* felt =
      cairo_pattern_create_radial(w / 2, ty + th * 0.4, 20, w / 2, ty + th * 0.4, tw * 0.6);
  cairo_pattern_add_color_stop_rgb(felt, 0, kFeltLight.r, kFeltLight.g, kFeltLight.b);
  cairo_pattern_add_color_stop_rgb(felt, 0.6, kFelt.r, kFelt.g, kFelt.b);
  cairo_pattern_add_color_stop_rgb(felt, 1, kFeltDark.r, kFeltDark.g, kFeltDark.b);
  cairo_set_source(cr, felt);
  cairo_fill(cr);
  cairo_pattern_destroy(felt);

  TextStyle name;
  name.face = Face::SerifBold;
  name.size = 64;
  name.fill = kGoldLight;
  name.outline = hex(0x3a1e04);
  name.outlineWidth = 5;
  name.shadow = hex(0x000000, 0.55);
  name.shadowDy = 3;
  name.shadowBlur = 3;
  drawTextCentered(canvas, "Velmora", w / 2, 150, name);
  TextStyle line;
  line.face = Face::SansBold;
  line.size = 24;
  line.fill = kSnow;
  line.shadow = hex(0x000000, 0.5);
  line.shadowDy = 2;
  drawTextCentered(canvas, "Pair the tiles, clear the board", w / 2, 207, line);
  grain(canvas, 17, 2.0);
  canvas.saveJpeg(set, "video_stage.jpg", kJpegQuality);
}

// Saved as PNG because JPEG has no alpha channel. At 0.62 opacity, 38% of the screen beneath shows
// through; white, for example, drops to about 100 of 255 in red. A single flat colour cannot band,
// so no grain is needed.
void dimmingOverlay(AssetSet& set) {
  Canvas canvas(kDesignWidth, kDesignHeight);
  cairo_set_source_rgba(canvas.cr(), 0.02, 0.03, 0.06, 0.62);
  cairo_paint(canvas.cr());
  canvas.savePng(set, "overlay.png");
}

}  // namespace

// The pictures do not depend on one another, and the set sorts by name, so the order of these
// calls does not affect the manifest.
void addBackgrounds(AssetSet& set) {
  feltBoard(set);
  snowyNight(set);
  videoStage(set);
  dimmingOverlay(set);
}

}  // namespace assetgen
