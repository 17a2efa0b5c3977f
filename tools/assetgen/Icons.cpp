/*
 * Draws the coin and timer badges with cairo, stores them as PNG files in the set, then hands over
 * to addAppIcons. Both kinds of badge start from badgeBody and add a round symbol at the left,
 * sized from the canvas height. Later shapes paint over earlier ones, so the order of the drawing
 * calls is the layering.
 */
#include "tools/assetgen/Icons.hpp"

#include <cmath>
#include <string>

#include "tools/assetgen/AppIcon.hpp"
#include "tools/assetgen/ButtonStyle.hpp"
#include "tools/assetgen/CardShape.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// A dark translucent pill with a gold rim: the count or the clock is drawn over its right part by
// the game, the icon sits at its left end.
void badgeBody(const Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  // The radius is half the shape's height, which makes the ends half circles: with h at 46 the
  // pill is 42 high and the radius 21.
  roundedRect(cr, 1.5, 2, w - 3, h - 4, (h - 4) / 2);
  fillVertical(cr, 2, h - 2, {hex(0x0a1a30, 0.72), hex(0x061020, 0.8)});
  setColor(cr, withAlpha(kGold, 0.9));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  roundedRect(cr, 3.6, 4.1, w - 7.2, h - 8.2, (h - 8.2) / 2);
  setColor(cr, hex(0xffffff, 0.12));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void coinBadge(AssetSet& set, const char* name, double designWidth, double designHeight) {
  Canvas canvas(designWidth, designHeight);
  badgeBody(canvas);
  double h = canvas.height();
  drawCoin(canvas, h * 0.48, h * 0.48, h * 0.38);
  canvas.savePng(set, name);
}

void timerBadge(AssetSet& set) {
  Canvas canvas(156, 46);
  badgeBody(canvas);
  double h = canvas.height();
  cairo_t* cr = canvas.cr();
  double cx = h * 0.48, cy = h * 0.5, r = h * 0.36;
  softShape(
      canvas,
      [&](cairo_t* m) {
        circlePath(m, cx, cy + 1, r);
        cairo_fill(m);
      },
      hex(0x000000, 0.4), 1.5);
  circlePath(cr, cx, cy, r);
  fillVertical(cr, cy - r, cy + r, {hex(0xffffff), hex(0xdde3ee)});
  setColor(cr, kGoldDark);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    // Ticks stand 30 degrees apart. Those at 12, 3, 6 and 9 start further in, at 0.68 r instead of
    // 0.8 r, and are therefore longer.
    double inner = i % 3 == 0 ? r * 0.68 : r * 0.8;
    cairo_move_to(cr, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.88, cy + std::sin(a) * r * 0.88);
  }
  setColor(cr, hex(0x33405a));
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
  // y grows downwards, so minus r points to twelve o'clock. Both hands go into one path and share
  // one stroke.
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.62);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.45, cy + r * 0.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // The hub comes after the hands to cover the point where they meet.
  circlePath(cr, cx, cy, 1.4);
  setColor(cr, kRed);
  cairo_fill(cr);
  // The crown and button of a stopwatch.
  roundedRect(cr, cx - 2.5, cy - r - 4.5, 5, 3.5, 1);
  setColor(cr, kGold);
  cairo_fill(cr);
  canvas.savePng(set, "timer.png");
}

}  // namespace

void addIcons(AssetSet& set) {
  coinBadge(set, "coin.png", 150, 46);
  coinBadge(set, "coin_level.png", 160, 50);
  timerBadge(set);
  addAppIcons(set);
}

}  // namespace assetgen
