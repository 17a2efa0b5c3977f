/*
 * Paints the common look of the buttons, the coin and the symbols that go on a button. Bodies are
 * built in layers from the back: soft shadow, pale rim, dark ring, coloured gradient, gloss. A
 * round button then passes its symbol to paintSymbol, which moves and scales the canvas and runs
 * the symbol's drawing function. Those functions work around the origin, reaching roughly 1 unit
 * each way with y downwards, and set no colour of their own, so the same function can serve for
 * both the shadow and the symbol.
 */
#include "tools/assetgen/ButtonStyle.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/assetgen/Palette.hpp"

namespace assetgen {

using namespace palette;

// One unit of the symbol becomes size on the canvas, so size is about half the symbol's extent: at
// size 20 a point at 0.5 lands 10 from the centre. Save and restore keep the scale, and any line
// or font setting the symbol makes, away from later drawing.
void paintSymbol(const Canvas& canvas, const Symbol& symbol, double cx, double cy, double size, Rgba colour) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size, size);
  softShape(canvas, symbol, hex(0x000000, 0.38), size * 0.09, 0, 0.07);
  // Set after the shadow and directly before the symbol, which paints with whatever source colour
  // it finds.
  setColor(cr, colour);
  symbol(cr);
  cairo_restore(cr);
}

void drawRoundButton(const Canvas& canvas, Rgba colour, const Symbol& symbol, double symbolScale) {
  double size = std::min(canvas.width(), canvas.height());
  // The button sits slightly high to leave room for its shadow: on a canvas of 100 the centre is
  // at 48.5 and the radius is 46, so 2.5 stay free above and 5.5 below.
  drawRoundButtonAt(canvas, canvas.width() / 2, canvas.height() / 2 - size * 0.015, size * 0.46, colour,
                    symbol, symbolScale);
}

// With r = 100 the pale rim is 10 wide, the dark ring 4, and the coloured disc has radius 86.
// Everything is a share of r, so a button looks the same at any size.
void drawRoundButtonAt(const Canvas& canvas, double cx, double cy, double r, Rgba colour,
                       const Symbol& symbol, double symbolScale) {
  cairo_t* cr = canvas.cr();
  softShape(
      canvas,
      [&](cairo_t* m) {
        circlePath(m, cx, cy + r * 0.06, r);
        cairo_fill(m);
      },
      hex(0x000000, 0.45), r * 0.07);
  circlePath(cr, cx, cy, r);
  fillVertical(cr, cy - r, cy + r, {hex(0xffffff), hex(0xdfe4ee)});
  cairo_new_path(cr);
  circlePath(cr, cx, cy, r * 0.9);
  setColor(cr, shade(colour, -0.4));
  cairo_fill(cr);
  circlePath(cr, cx, cy, r * 0.86);
  // The gradient runs over the whole button, not just this smaller disc, so its end colours are
  // not quite reached.
  fillVertical(cr, cy - r, cy + r, {shade(colour, 0.3), colour, shade(colour, -0.22)});
  cairo_new_path(cr);
  // The gloss reaches from 0.76 r to 0.1 r above the centre, the same span as its gradient, so it
  // has faded out at its lower edge.
  ellipsePath(cr, cx, cy - r * 0.43, r * 0.6, r * 0.33);
  fillVertical(cr, cy - r * 0.76, cy - r * 0.1, {hex(0xffffff, 0.5), hex(0xffffff, 0.0)});
  cairo_new_path(cr);
  paintSymbol(canvas, symbol, cx, cy, r * symbolScale);
}

void drawPillBody(const Canvas& canvas, Rgba colour) {
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  double margin = h * 0.05;
  // Uneven margins leave room for the shadow: at a height of 100 the body runs from 3 to 92, with
  // 8 free below it.
  double x = margin, y = margin * 0.6, bw = w - 2 * margin, bh = h - 2.2 * margin;
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, x, y + bh * 0.05, bw, bh, bh / 2);
        cairo_fill(m);
      },
      hex(0x000000, 0.45), bh * 0.05);
  roundedRect(cr, x, y, bw, bh, bh / 2);
  fillVertical(cr, y, y + bh, {hex(0xffffff), hex(0xdfe4ee)});
  cairo_new_path(cr);
  double inset = bh * 0.06;
  // The corner radius shrinks by the same inset as the sides, which keeps the rim equally wide
  // around the round ends.
  roundedRect(cr, x + inset, y + inset, bw - 2 * inset, bh - 2 * inset, bh / 2 - inset);
  setColor(cr, shade(colour, -0.4));
  cairo_fill(cr);
  inset = bh * 0.08;
  roundedRect(cr, x + inset, y + inset, bw - 2 * inset, bh - 2 * inset, bh / 2 - inset);
  fillVertical(cr, y, y + bh, {shade(colour, 0.3), colour, shade(colour, -0.22)});
  cairo_new_path(cr);
  roundedRect(cr, x + bh * 0.3, y + bh * 0.13, bw - bh * 0.6, bh * 0.36, bh * 0.18);
  fillVertical(cr, y + bh * 0.13, y + bh * 0.5, {hex(0xffffff, 0.45), hex(0xffffff, 0.0)});
  cairo_new_path(cr);
}

void drawCoin(const Canvas& canvas, double cx, double cy, double r) {
  cairo_t* cr = canvas.cr();
  softShape(
      canvas,
      [&](cairo_t* m) {
        circlePath(m, cx, cy + r * 0.08, r);
        cairo_fill(m);
      },
      hex(0x000000, 0.4), r * 0.1);
  // This dark disc remains visible only as the coin's edge, outside the 0.92 r of the next one.
  circlePath(cr, cx, cy, r);
  setColor(cr, kGoldDark);
  cairo_fill(cr);
  circlePath(cr, cx, cy, r * 0.92);
  fillVertical(cr, cy - r, cy + r, {kGoldLight, kGold, shade(kGold, -0.15)});
  cairo_new_path(cr);
  circlePath(cr, cx, cy, r * 0.7);
  setColor(cr, withAlpha(kGoldDark, 0.8));
  cairo_set_line_width(cr, r * 0.07);
  cairo_stroke(cr);
  // The square hole of an old coin, pressed in rather than cut out: dark on its upper left side,
  // catching the light on its lower right.
  double h = r * 0.24;
  cairo_rectangle(cr, cx - h, cy - h, 2 * h, 2 * h);
  setColor(cr, shade(kGold, -0.18));
  cairo_fill(cr);
  cairo_move_to(cr, cx - h, cy + h);
  cairo_line_to(cr, cx - h, cy - h);
  cairo_line_to(cr, cx + h, cy - h);
  setColor(cr, kGoldDark);
  cairo_set_line_width(cr, r * 0.09);
  cairo_stroke(cr);
  // Drawn second, so the light line lies on top at the two corners it shares with the dark one. It
  // uses the line width set above.
  cairo_move_to(cr, cx + h, cy - h);
  cairo_line_to(cr, cx + h, cy + h);
  cairo_line_to(cr, cx - h, cy + h);
  setColor(cr, kGoldLight);
  cairo_stroke(cr);
  // Sheen
  ellipsePath(cr, cx - r * 0.3, cy - r * 0.42, r * 0.32, r * 0.16);
  setColor(cr, hex(0xffffff, 0.5));
  cairo_fill(cr);
}

namespace symbols {
namespace {

// Strokes the current path and clears it. Width, cap and join stay set afterwards.
void roundStroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// At angle 0 the head points right, with its tip at x + size; a positive angle turns it clockwise
// on the screen. The path outlives the restore, since cairo does not keep it in the saved state,
// and is then stroked and filled in the caller's space.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, size, 0);
  cairo_line_to(cr, -size * 0.55, -size * 0.8);
  cairo_line_to(cr, -size * 0.55, size * 0.8);
  cairo_close_path(cr);
  cairo_restore(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.08);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void speakerBody(cairo_t* cr, double shift) {
  cairo_move_to(cr, -0.8 + shift, -0.28);
  cairo_line_to(cr, -0.42 + shift, -0.28);
  cairo_line_to(cr, 0.02 + shift, -0.68);
  cairo_line_to(cr, 0.02 + shift, 0.68);
  cairo_line_to(cr, -0.42 + shift, 0.28);
  cairo_line_to(cr, -0.8 + shift, 0.28);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.12);
  // Stroking the outline as well as filling it rounds the corners and widens the shape by half the
  // line width, here 0.06. The preserving call keeps the path for the fill.
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

}  // namespace

void play(cairo_t* cr) {
  // The corners average to x = -0.04, so the triangle's weight sits close to the middle although
  // its tip reaches further than its base.
  cairo_move_to(cr, -0.42, -0.68);
  cairo_line_to(cr, 0.72, 0);
  cairo_line_to(cr, -0.42, 0.68);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void pause(cairo_t* cr) {
  roundedRect(cr, -0.58, -0.68, 0.4, 1.36, 0.1);
  roundedRect(cr, 0.18, -0.68, 0.4, 1.36, 0.1);
  cairo_fill(cr);
}

void shuffle(cairo_t* cr) {
  cairo_move_to(cr, -0.85, -0.45);
  cairo_curve_to(cr, -0.2, -0.45, -0.05, 0.45, 0.5, 0.45);
  cairo_move_to(cr, -0.85, 0.45);
  cairo_curve_to(cr, -0.2, 0.45, -0.05, -0.45, 0.5, -0.45);
  roundStroke(cr, 0.2);
  // The heads reach back to about 0.44, past the curves' ends at 0.5, and so cover them.
  arrowHead(cr, 0.6, 0.45, 0, 0.3);
  arrowHead(cr, 0.6, -0.45, 0, 0.3);
}

void question(cairo_t* cr) {
  cairo_save(cr);
  useFont(cr, Face::SansBold, 1.9);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "?", &e);
  // Centres the ink and not the advance box: the bearings lead from the pen to the ink, so
  // subtracting them and half the size puts its middle on the origin.
  cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
  cairo_text_path(cr, "?");
  cairo_fill(cr);
  cairo_restore(cr);
}

void bulb(cairo_t* cr) {
  cairo_new_sub_path(cr);
  // The arc runs over the top and leaves the bottom open; the two lines then narrow it to the
  // neck. The new sub-path keeps a stray line from being drawn to the arc's start.
  cairo_arc(cr, 0, -0.2, 0.5, M_PI * 0.78, M_PI * 2.22);
  cairo_line_to(cr, 0.24, 0.4);
  cairo_line_to(cr, -0.24, 0.4);
  cairo_close_path(cr);
  cairo_fill(cr);
  roundedRect(cr, -0.26, 0.48, 0.52, 0.13, 0.06);
  roundedRect(cr, -0.22, 0.66, 0.44, 0.13, 0.06);
  cairo_fill(cr);
  // Five rays around the glass: up, 0.75 radians to either side of that, left and right. They are
  // centred on the glass at y = -0.2, not on the origin.
  for (double a : {-M_PI / 2, -M_PI / 2 - 0.75, -M_PI / 2 + 0.75, M_PI, 0.0}) {
    cairo_move_to(cr, std::cos(a) * 0.74, -0.2 + std::sin(a) * 0.74);
    cairo_line_to(cr, std::cos(a) * 0.94, -0.2 + std::sin(a) * 0.94);
  }
  roundStroke(cr, 0.12);
}

void levelGrid(cairo_t* cr) {
  // i % 2 is the column and i / 2 the row, so i = 1 is the upper right square, from 0.08 to 0.68
  // across.
  for (int i = 0; i < 4; ++i) roundedRect(cr, -0.68 + 0.76 * (i % 2), -0.68 + 0.76 * (i / 2), 0.6, 0.6, 0.12);
  cairo_fill(cr);
}

void dots(cairo_t* cr) {
  for (double x : {-0.62, 0.0, 0.62}) circlePath(cr, x, 0, 0.22);
  cairo_fill(cr);
}

void star(cairo_t* cr) {
  starPath(cr, 0, 0.06, 0.88, 0.4, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.12);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void note(cairo_t* cr) {
  ellipsePath(cr, -0.42, 0.5, 0.27, 0.2);
  ellipsePath(cr, 0.46, 0.34, 0.27, 0.2);
  cairo_fill(cr);
  // The stems stand just inside the right edges of the heads, at -0.15 and 0.73, so that they join
  // without a gap; the beam below covers their tops.
  cairo_move_to(cr, -0.17, 0.5);
  cairo_line_to(cr, -0.17, -0.52);
  cairo_move_to(cr, 0.71, 0.34);
  cairo_line_to(cr, 0.71, -0.68);
  roundStroke(cr, 0.13);
  cairo_move_to(cr, -0.23, -0.48);
  cairo_line_to(cr, 0.77, -0.72);
  cairo_line_to(cr, 0.77, -0.46);
  cairo_line_to(cr, -0.23, -0.22);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void speaker(cairo_t* cr) {
  speakerBody(cr, 0);
}

void speakerWaves(cairo_t* cr) {
  // The body moves left to make room for the waves.
  speakerBody(cr, -0.1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -0.02, 0, 0.4, -0.8, 0.8);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -0.02, 0, 0.72, -0.8, 0.8);
  roundStroke(cr, 0.13);
}

void cross(cairo_t* cr) {
  // Keeps to the right, from x = 0.28, clear of the speaker's body, which ends near 0.08, so both
  // fit in one symbol.
  cairo_move_to(cr, 0.28, -0.28);
  cairo_line_to(cr, 0.78, 0.22);
  cairo_move_to(cr, 0.78, -0.28);
  cairo_line_to(cr, 0.28, 0.22);
  roundStroke(cr, 0.15);
}

void slash(cairo_t* cr) {
  cairo_move_to(cr, -0.78, -0.78);
  cairo_line_to(cr, 0.78, 0.78);
  roundStroke(cr, 0.16);
}

void arrowRight(cairo_t* cr) {
  cairo_move_to(cr, -0.6, 0);
  // The shaft stops short of the tip at 0.62, so that its round end stays hidden within the head.
  cairo_line_to(cr, 0.3, 0);
  roundStroke(cr, 0.28);
  cairo_move_to(cr, 0.0, -0.55);
  cairo_line_to(cr, 0.62, 0);
  cairo_line_to(cr, 0.0, 0.55);
  roundStroke(cr, 0.28);
}

void arrowLeft(cairo_t* cr) {
  cairo_save(cr);
  // A mirror image, so a change to arrowRight shows in both arrows.
  cairo_scale(cr, -1, 1);
  arrowRight(cr);
  cairo_restore(cr);
}

void home(cairo_t* cr) {
  cairo_move_to(cr, -0.82, -0.02);
  cairo_line_to(cr, 0, -0.76);
  cairo_line_to(cr, 0.82, -0.02);
  roundStroke(cr, 0.17);
  // The outline goes around the doorway, leaving it open between -0.14 and 0.14.
  cairo_move_to(cr, -0.56, -0.12);
  cairo_line_to(cr, 0, -0.62);
  cairo_line_to(cr, 0.56, -0.12);
  cairo_line_to(cr, 0.56, 0.7);
  cairo_line_to(cr, 0.14, 0.7);
  cairo_line_to(cr, 0.14, 0.28);
  cairo_line_to(cr, -0.14, 0.28);
  cairo_line_to(cr, -0.14, 0.7);
  cairo_line_to(cr, -0.56, 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void retry(cairo_t* cr) {
  double start = -M_PI * 0.35, end = M_PI * 1.3;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0.04, 0.6, start, end);
  roundStroke(cr, 0.22);
  // The head sits at the arc's end, and a quarter turn beyond the end angle is the direction in
  // which the arc is travelling there.
  arrowHead(cr, 0.6 * std::cos(end) + 0.02, 0.04 + 0.6 * std::sin(end), end + M_PI / 2, 0.36);
}

void share(cairo_t* cr) {
  cairo_move_to(cr, 0.5, -0.55);
  cairo_line_to(cr, -0.45, 0);
  cairo_line_to(cr, 0.5, 0.55);
  roundStroke(cr, 0.13);
  // The discs go on after the lines and cover their ends.
  for (auto [x, y] : {std::pair{0.5, -0.55}, {-0.45, 0.0}, {0.5, 0.55}}) circlePath(cr, x, y, 0.26);
  cairo_fill(cr);
}

void close(cairo_t* cr) {
  cairo_move_to(cr, -0.55, -0.55);
  cairo_line_to(cr, 0.55, 0.55);
  cairo_move_to(cr, 0.55, -0.55);
  cairo_line_to(cr, -0.55, 0.55);
  roundStroke(cr, 0.3);
}

void clock(cairo_t* cr) {
  circlePath(cr, 0, 0, 0.78);
  cairo_set_line_width(cr, 0.16);
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0, -0.5);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0.36, 0.18);
  roundStroke(cr, 0.16);
}

void infinity(cairo_t* cr) {
  cairo_move_to(cr, 0, 0);
  // Each curve leaves the centre in the direction in which the one before arrived, so the crossing
  // is smooth.
  cairo_curve_to(cr, 0.3, -0.5, 0.85, -0.45, 0.85, 0);
  cairo_curve_to(cr, 0.85, 0.45, 0.3, 0.5, 0, 0);
  cairo_curve_to(cr, -0.3, -0.5, -0.85, -0.45, -0.85, 0);
  cairo_curve_to(cr, -0.85, 0.45, -0.3, 0.5, 0, 0);
  roundStroke(cr, 0.18);
}

void check(cairo_t* cr) {
  cairo_move_to(cr, -0.6, 0.02);
  cairo_line_to(cr, -0.18, 0.45);
  cairo_line_to(cr, 0.62, -0.45);
  roundStroke(cr, 0.26);
}

void film(cairo_t* cr) {
  roundedRect(cr, -0.85, -0.45, 1.15, 0.9, 0.16);
  cairo_fill(cr);
  // The stroked lens begins at about 0.33, leaving a thin gap after the body's edge at 0.3.
  cairo_move_to(cr, 0.38, -0.1);
  cairo_line_to(cr, 0.85, -0.42);
  cairo_line_to(cr, 0.85, 0.42);
  cairo_line_to(cr, 0.38, 0.1);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 0.1);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

}  // namespace symbols
}  // namespace assetgen
