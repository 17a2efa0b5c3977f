/*
 * Paints the 42 card pictures, a dark overlay and two glows, and adds them to the set as PNG
 * files. For a card the blank body comes first, then the face number selects a symbol painter and
 * a corner index, which is laid over the symbol. The painters build their pictures from small
 * shared shapes such as sticks, leaves and blossoms, placed inside one symbol box measured in
 * design units. They all draw on the canvas's single cairo context, so a colour, line width or
 * line cap set by one step stays in force until it is set again or restored.
 */
#include "tools/assetgen/Cards.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/CardShape.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// Where the symbols go: the part of the face that neighbours never cover (the right neighbour's
// thickness hides the last 6 units), below the index band.
constexpr double kCx = 30.0;
// The symbol box is 42 wide and 61 high. Its centre is (30, 50.5): kCx is the middle of kLeft and
// kRight and has to move with them.
constexpr double kTop = 20.0;
constexpr double kBottom = 81.0;
constexpr double kLeft = 9.0;
constexpr double kRight = 51.0;
constexpr double kMidY = (kTop + kBottom) / 2;

// ---- dots -------------------------------------------------------------------------------------

void dot(cairo_t* cr, double cx, double cy, double r, Rgba color) {
  // Discs are painted from large to small, each hiding the middle of the last, which leaves a dark
  // rim, a coloured ring, an ivory ring and a coloured core. Every radius is a share of r, so the
  // look holds at any size.
  circlePath(cr, cx, cy, r);
  setColor(cr, shade(color, -0.25));
  cairo_fill(cr);
  circlePath(cr, cx, cy, r * 0.86);
  setColor(cr, color);
  cairo_fill(cr);
  circlePath(cr, cx, cy, r * 0.62);
  setColor(cr, kIvoryTop);
  cairo_fill(cr);
  circlePath(cr, cx, cy, r * 0.44);
  setColor(cr, color);
  cairo_fill(cr);
  // The glint sits up and to the left, in line with the light on the card's face.
  circlePath(cr, cx - r * 0.12, cy - r * 0.12, r * 0.14);
  setColor(cr, withAlpha(kIvoryTop, 0.9));
  cairo_fill(cr);
}

void bigDot(cairo_t* cr) {
  double cx = kCx, cy = kMidY, r = 16.5;
  circlePath(cr, cx, cy, r);
  setColor(cr, shade(kBlue, -0.3));
  cairo_fill(cr);
  circlePath(cr, cx, cy, r - 1.2);
  setColor(cr, kBlue);
  cairo_fill(cr);
  circlePath(cr, cx, cy, r - 3.4);
  setColor(cr, kIvoryTop);
  cairo_fill(cr);
  // A ring of green petals around a red heart.
  for (int i = 0; i < 12; ++i) {
    // Twelve spots stand 30 degrees apart, green and red in turn. Their centres lie 16.5 - 7.6 =
    // 8.9 from the middle, so they reach from 6.9 to 10.9, between the heart's edge at 5.6 and the
    // ivory's edge at 13.1.
    double a = i * M_PI / 6;
    ellipsePath(cr, cx + std::cos(a) * (r - 7.6), cy + std::sin(a) * (r - 7.6), 2.0, 2.0);
    setColor(cr, i % 2 == 0 ? kGreen : kRed);
    cairo_fill(cr);
  }
  circlePath(cr, cx, cy, 5.6);
  setColor(cr, kRed);
  cairo_fill(cr);
  circlePath(cr, cx, cy, 3.2);
  setColor(cr, kIvoryTop);
  cairo_fill(cr);
  circlePath(cr, cx, cy, 1.8);
  setColor(cr, kRed);
  cairo_fill(cr);
}

// One dot of a pattern. Positions 0 and 1 are the places where the dot just touches the box from
// inside, not where its centre meets the edge.
struct Pip {
  double x, y;  // in the symbol box, 0..1
  int colour;   // 0 blue, 1 green, 2 red
};

Rgba pipColour(int c) {
  return c == 0 ? kBlue : c == 1 ? kGreen : kRed;
}

void drawDots(cairo_t* cr, int n) {
  if (n == 1) {
    bigDot(cr);
    return;
  }
  // A number without a case leaves the list empty, and no dot is drawn.
  std::vector<Pip> pips;
  double r = 7.0;
  switch (n) {
    case 2:
      pips = {{0.5, 0.12, 1}, {0.5, 0.88, 0}};
      r = 9.2;
      break;
    case 3:
      pips = {{0.0, 0.0, 0}, {0.5, 0.5, 2}, {1.0, 1.0, 1}};
      r = 8.0;
      break;
    case 4:
      pips = {{0.0, 0.18, 0}, {1.0, 0.18, 1}, {0.0, 0.82, 1}, {1.0, 0.82, 0}};
      r = 8.4;
      break;
    case 5:
      pips = {{0.0, 0.08, 0}, {1.0, 0.08, 1}, {0.5, 0.5, 2}, {0.0, 0.92, 1}, {1.0, 0.92, 0}};
      r = 7.2;
      break;
    case 6:
      pips = {{0.0, 0.0, 1}, {1.0, 0.0, 1}, {0.0, 0.55, 2}, {1.0, 0.55, 2}, {0.0, 1.0, 2}, {1.0, 1.0, 2}};
      r = 7.6;
      break;
    case 7:
      pips = {{0.0, 0.0, 1},  {0.5, 0.13, 1}, {1.0, 0.26, 1}, {0.1, 0.64, 2},
              {0.9, 0.64, 2}, {0.1, 1.0, 2},  {0.9, 1.0, 2}};
      r = 6.0;
      break;
    case 8:
      // The integer division i / 2 gives the row and i % 2 the column: dot 5 lands in the right
      // column, two thirds of the way down.
      for (int i = 0; i < 8; ++i) pips.push_back({i % 2 == 0 ? 0.0 : 1.0, (i / 2) / 3.0, 0});
      r = 6.6;
      break;
    case 9:
      // Rows sit at 0.02, 0.5 and 0.98. The colour term gives 0, 2 and 4 % 3 = 1 for them, so they
      // are blue, red and green from the top.
      for (int i = 0; i < 9; ++i) pips.push_back({0.5 * (i % 3), 0.02 + 0.48 * (i / 3), (i / 3) * 2 % 3});
      r = 6.0;
      break;
    default:
      break;
  }
  // Pulling the range in by r keeps whole dots inside the box. With r = 7.2, centres run from 16.2
  // to 43.8 across and from 27.2 to 73.8 down.
  double left = kLeft + r, right = kRight - r, top = kTop + r, bottom = kBottom - r;
  for (const Pip& p : pips)
    dot(cr, left + (right - left) * p.x, top + (bottom - top) * p.y, r, pipColour(p.colour));
}

// ---- bamboo -----------------------------------------------------------------------------------

void stick(cairo_t* cr, double cx, double cy, double w, double h, Rgba colour) {
  double x = cx - w / 2, y = cy - h / 2;
  // This darker shape is half a unit larger on each side; the body painted over it leaves just a
  // thin outline.
  roundedRect(cr, x - 0.5, y - 0.5, w + 1, h + 1, w / 2);
  setColor(cr, shade(colour, -0.45));
  cairo_fill(cr);
  roundedRect(cr, x, y, w, h, w / 2);
  // The gradient runs straight across the stem, so its y values have no effect. The light stop at
  // 0.35 lies left of the middle and makes the stem look round.
  cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
  Rgba light = shade(colour, 0.35), dark = shade(colour, -0.2);
  cairo_pattern_add_color_stop_rgb(p, 0, dark.r, dark.g, dark.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Nodes: a darker band with a light rim, slightly wider than the stem.
  for (double t : {0.5}) {
    double ny = y + h * t;
    roundedRect(cr, x - 0.6, ny - 0.9, w + 1.2, 1.8, 0.9);
    setColor(cr, shade(colour, -0.45));
    cairo_fill(cr);
  }
  // Two grooves run along the stem and stop 1.8 short of its middle, which keeps them off the
  // node's band, 0.9 to either side.
  cairo_move_to(cr, cx, y + 1.6);
  cairo_line_to(cr, cx, y + h * 0.5 - 1.8);
  cairo_move_to(cr, cx, y + h * 0.5 + 1.8);
  cairo_line_to(cr, cx, y + h - 1.6);
  cairo_set_line_width(cr, 0.7);
  setColor(cr, withAlpha(shade(colour, -0.5), 0.7));
  cairo_stroke(cr);
}

void leaf(cairo_t* cr, double x, double y, double angle, double length, double width, Rgba colour) {
  // The leaf is built along the x axis from its base and then turned. Angles are in radians and,
  // with y down, a negative one such as -0.5 tips a rightward leaf upwards. The restore also puts
  // back the caller's line width and colour.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  // The curve reaches only three quarters of its control points' distance: a width of 3.2 gives a
  // leaf 2.4 deep on each side of its axis.
  cairo_curve_to(cr, length * 0.3, -width, length * 0.7, -width, length, 0);
  cairo_curve_to(cr, length * 0.7, width, length * 0.3, width, 0, 0);
  cairo_close_path(cr);
  setColor(cr, colour);
  cairo_fill_preserve(cr);
  setColor(cr, shade(colour, -0.4));
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 0.5, 0);
  cairo_line_to(cr, length * 0.9, 0);
  setColor(cr, withAlpha(shade(colour, 0.4), 0.8));
  cairo_set_line_width(cr, 0.4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void oneBamboo(cairo_t* cr) {
  // A young bamboo shoot: one tall stalk, leaves, and a red sun behind it.
  circlePath(cr, kCx + 7, kTop + 12, 7);
  setColor(cr, kRed);
  cairo_fill(cr);
  circlePath(cr, kCx + 7, kTop + 12, 4.5);
  setColor(cr, shade(kRed, 0.25));
  cairo_fill(cr);
  double x = kCx - 1, top = kTop + 4, bottom = kBottom - 2;
  for (int i = 0; i < 3; ++i) {
    // Each of the three pieces is 55 / 3 = 18.3 apart and 17.7 high. With its outline a piece
    // measures 18.7, so neighbours overlap slightly and read as one stalk.
    double seg = (bottom - top) / 3;
    stick(cr, x, top + seg * (i + 0.5), 6.4, seg - 0.6, kGreen);
  }
  leaf(cr, x + 2, top + 20, -0.5, 15, 3.2, shade(kGreen, 0.1));
  // Adding pi points the leaf to the left; the further 0.45 lifts its tip, because the sine is
  // then negative and y grows downwards.
  leaf(cr, x - 2, top + 34, M_PI + 0.45, 14, 3.0, kGreen);
  leaf(cr, x + 2, top + 43, -0.2, 13, 2.8, shade(kGreen, -0.1));
}

void drawBamboo(cairo_t* cr, int n) {
  if (n == 1) {
    oneBamboo(cr);
    return;
  }
  // Marks the middle of a stick. Here y is a share of the full box height, while x is a share of
  // the range left after the side margins.
  struct Stick {
    double x, y;
    bool red;
  };
  std::vector<Stick> sticks;
  auto row = [&](double y, std::initializer_list<double> xs, bool red = false) {
    for (double x : xs) sticks.push_back({x, y, red});
  };
  // The row count sets the stick height, so it must agree with the y values below: 0.25 and 0.75
  // for two rows, 1/6, 1/2 and 5/6 for three.
  int rows = 2;
  switch (n) {
    case 2:
      row(0.25, {0.5});
      row(0.75, {0.5});
      break;
    case 3:
      row(0.25, {0.5});
      row(0.75, {0.25, 0.75});
      break;
    case 4:
      row(0.25, {0.25, 0.75});
      row(0.75, {0.25, 0.75});
      break;
    case 5:
      row(0.25, {0.0, 1.0});
      row(0.75, {0.0, 1.0});
      // The red stick stands between the two rows in height. It can be full length because the
      // middle column is otherwise empty.
      row(0.5, {0.5}, true);
      break;
    case 6:
      row(0.25, {0.0, 0.5, 1.0});
      row(0.75, {0.0, 0.5, 1.0});
      break;
    case 7:
      rows = 3;
      row(1.0 / 6, {0.5}, true);
      row(0.5, {0.0, 0.5, 1.0});
      row(5.0 / 6, {0.0, 0.5, 1.0});
      break;
    case 8:
      row(0.25, {0.0, 1.0 / 3, 2.0 / 3, 1.0});
      row(0.75, {0.0, 1.0 / 3, 2.0 / 3, 1.0});
      break;
    case 9:
      rows = 3;
      for (double y : {1.0 / 6, 0.5, 5.0 / 6}) {
        row(y, {0.0, 1.0});
        row(y, {0.5}, true);
      }
      break;
    default:
      break;
  }
  // Four sticks side by side are drawn thinner; at 5.4 wide their centres are 11.2 apart.
  double width = n == 8 ? 5.4 : 6.4;
  // Two rows give sticks of 61 / 2 - 2.2 = 28.3, three rows 18.1. The 2.2 is the gap between rows,
  // part of which the outlines take up.
  double height = (kBottom - kTop) / rows - 2.2;
  // The extra 1.5 leaves room for the node bands, which stick out 0.6 beyond the stem.
  double left = kLeft + width / 2 + 1.5, right = kRight - width / 2 - 1.5;
  for (const Stick& s : sticks) {
    stick(cr, left + (right - left) * s.x, kTop + (kBottom - kTop) * s.y, width, height,
          s.red ? kRed : kGreen);
  }
}

// ---- characters, winds, dragons ---------------------------------------------------------------

void glyph(const Canvas& canvas, const std::string& text, double cx, double cy, double size, Rgba colour,
           double weight) {
  TextStyle style;
  style.face = Face::Cjk;
  style.size = size;
  style.fill = colour;
  style.outline = colour;  // the face has one weight; a thin stroke in the ink colour gives brush weight
  style.outlineWidth = weight;
  drawTextCentered(canvas, text, cx, cy, style);
}

void drawCharacter(const Canvas& canvas, int n) {
  static const std::array<const char*, 9> kNumerals = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  // Numerals count from 1 but the array from 0, so n has to be 1 to 9. The two glyph centres are
  // at 34 and 65, which stacks them with the numeral on top.
  glyph(canvas, kNumerals[static_cast<size_t>(n - 1)], kCx, kTop + 14, 25, kInk, 1.1);
  glyph(canvas, "萬", kCx, kBottom - 16, 27, kRed, 0.9);
}

void drawWind(const Canvas& canvas, int wind) {
  // The order is east, south, west, north and must match the letters in drawFace, which uses the
  // same index for both.
  static const std::array<const char*, 4> kWinds = {"東", "南", "西", "北"};
  glyph(canvas, kWinds[static_cast<size_t>(wind)], kCx, kMidY, 33, kInk, 1.3);
}

void drawDragon(const Canvas& canvas, int dragon) {
  cairo_t* cr = canvas.cr();
  if (dragon == 0) {
    glyph(canvas, "中", kCx, kMidY, 36, kRed, 1.4);
  } else if (dragon == 1) {
    glyph(canvas, "發", kCx, kMidY, 33, kGreen, 1.2);
  } else {
    // The white dragon: an empty blue frame.
    roundedRect(cr, kLeft + 2, kTop + 2, kRight - kLeft - 4, kBottom - kTop - 4, 2.5);
    cairo_set_line_width(cr, 2.6);
    setColor(cr, kBlue);
    cairo_stroke(cr);
    // Stroking uses up the path but not the source, so the inner frame is blue as well.
    roundedRect(cr, kLeft + 6, kTop + 6, kRight - kLeft - 12, kBottom - kTop - 12, 1.5);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
  }
}

// ---- flowers and seasons ----------------------------------------------------------------------

void blossom(cairo_t* cr, double cx, double cy, double r, Rgba petal, Rgba heart) {
  for (int i = 0; i < 5; ++i) {
    // Starting at -pi/2 puts the first petal straight up. Petals are r * 0.5 in radius and closer
    // together than their diameter, so each one overlaps the one before, and the heart goes on
    // last to cover the point where they meet.
    double a = -M_PI / 2 + i * 2 * M_PI / 5;
    circlePath(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.5);
    setColor(cr, petal);
    cairo_fill_preserve(cr);
    setColor(cr, shade(petal, -0.3));
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
  }
  circlePath(cr, cx, cy, r * 0.28);
  setColor(cr, heart);
  cairo_fill(cr);
}

void sunMark(cairo_t* cr, double cx, double cy, double r, Rgba colour) {
  // All eight rays are gathered into one path and stroked once. With their round caps they begin
  // at r * 0.56, just clear of the disc, whose radius is r * 0.5.
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7);
    cairo_line_to(cr, cx + std::cos(a) * r * 1.15, cy + std::sin(a) * r * 1.15);
  }
  setColor(cr, colour);
  cairo_set_line_width(cr, r * 0.28);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  circlePath(cr, cx, cy, r * 0.5);
  cairo_fill(cr);
}

void plum(cairo_t* cr, double cy) {
  cairo_move_to(cr, kLeft + 2, cy + 14);
  cairo_curve_to(cr, kCx - 6, cy + 4, kCx, cy + 2, kRight - 3, cy - 14);
  cairo_move_to(cr, kCx - 3, cy + 4);
  cairo_curve_to(cr, kCx - 6, cy - 4, kCx - 8, cy - 8, kLeft + 3, cy - 12);
  setColor(cr, hex(0x5a3a22));
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Blossoms come after the branches so that they cover the wood where they sit.
  blossom(cr, kRight - 6, cy - 11, 7.5, hex(0xf27ea0), hex(0xffd75a));
  blossom(cr, kLeft + 7, cy - 10, 6.5, hex(0xf49ab4), hex(0xffd75a));
  blossom(cr, kCx + 1, cy + 6, 7, hex(0xec6d93), hex(0xffd75a));
}

void orchid(cairo_t* cr, double cy) {
  // All three leaves grow from one root point and fan out upwards, the angles lying between -pi
  // and 0.
  leaf(cr, kCx, cy + 15, -2.0, 20, 2.4, kGreen);
  leaf(cr, kCx, cy + 15, -1.2, 19, 2.2, shade(kGreen, 0.15));
  leaf(cr, kCx, cy + 15, -2.7, 15, 2.0, shade(kGreen, -0.1));
  Rgba petal = hex(0x9b59c9);
  for (int i = 0; i < 5; ++i) {
    double a = -M_PI / 2 + i * 2 * M_PI / 5;
    ellipsePath(cr, kCx + 3 + std::cos(a) * 4.2, cy - 8 + std::sin(a) * 4.2, 3.4, 3.4);
    // Petal 2 points 54 degrees below the horizontal, to the lower right, and is the one in a
    // lighter tone.
    setColor(cr, i == 2 ? shade(petal, 0.3) : petal);
    cairo_fill(cr);
  }
  circlePath(cr, kCx + 3, cy - 8, 1.8);
  setColor(cr, hex(0xfff0a0));
  cairo_fill(cr);
}

void chrysanthemum(cairo_t* cr, double cy) {
  leaf(cr, kCx, cy + 8, 2.4, 12, 3.2, kGreen);
  leaf(cr, kCx, cy + 8, 0.7, 12, 3.2, shade(kGreen, 0.1));
  double fx = kCx, fy = cy - 4;
  for (int ring = 0; ring < 2; ++ring) {
    // The outer ring is painted first, 16 petals of length 11; the inner one, 10 petals of length
    // 7, then covers its middle.
    int petals = ring == 0 ? 16 : 10;
    double length = ring == 0 ? 11 : 7;
    Rgba colour = ring == 0 ? hex(0xf0a020) : hex(0xffc93c);
    for (int i = 0; i < petals; ++i) {
      // The second ring is turned by half a step, 18 degrees, so it does not start in line with
      // the first.
      double a = (i + ring * 0.5) * 2 * M_PI / petals;
      cairo_save(cr);
      cairo_translate(cr, fx, fy);
      cairo_rotate(cr, a);
      // With its centre at half its length, the ellipse starts at the flower's centre and reaches
      // outwards along the turned axis.
      ellipsePath(cr, length / 2, 0, length / 2, 1.5);
      setColor(cr, colour);
      cairo_fill_preserve(cr);
      setColor(cr, shade(colour, -0.35));
      cairo_set_line_width(cr, 0.3);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  circlePath(cr, fx, fy, 2.6);
  setColor(cr, hex(0xb5541a));
  cairo_fill(cr);
}

void bambooPlant(cairo_t* cr, double cy) {
  stick(cr, kCx - 5, cy, 4.4, 30, kGreen);
  stick(cr, kCx + 5, cy + 3, 4.0, 24, shade(kGreen, 0.1));
  leaf(cr, kCx - 4, cy - 6, -2.6, 12, 2.6, kGreen);
  leaf(cr, kCx + 5, cy - 4, -0.5, 12, 2.6, shade(kGreen, 0.15));
  leaf(cr, kCx + 5, cy + 2, 0.2, 11, 2.4, kGreen);
}

void sprout(cairo_t* cr, double cy) {
  // Spring: a green shoot opening two leaves, with a pale blossom.
  cairo_move_to(cr, kCx, cy + 16);
  cairo_curve_to(cr, kCx - 1, cy + 6, kCx + 1, cy, kCx, cy - 6);
  setColor(cr, shade(kGreen, -0.2));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  leaf(cr, kCx, cy + 2, -2.5, 13, 4.0, hex(0x4cb050));
  leaf(cr, kCx, cy - 1, -0.6, 13, 4.0, hex(0x6cc45a));
  // Drawn last, the blossom hides the end of the shoot at cy - 6.
  blossom(cr, kCx, cy - 10, 7, hex(0xfbd0dc), hex(0xe5679a));
}

void sun(cairo_t* cr, double cy) {
  Rgba orange = hex(0xf28a1c);
  // The mark's own disc has a radius of 13 * 0.5 = 6.5. The yellow one of 6.4 covers nearly all of
  // it, so the rays stay orange around a yellow middle.
  sunMark(cr, kCx, cy - 2, 13, orange);
  circlePath(cr, kCx, cy - 2, 6.4);
  setColor(cr, hex(0xffc83c));
  cairo_fill(cr);
}

void mapleLeaf(cairo_t* cr, double cy) {
  Rgba colour = hex(0xd9561f);
  double cx = kCx, y = cy - 2;
  // Five pointed lobes around a centre, with a stem.
  cairo_new_sub_path(cr);
  // Each pair is a direction and a length. The angles mirror each other around straight up, and
  // the two lowest lobes are the shortest.
  const double lobes[5][2] = {{-M_PI / 2, 14},
                              {-M_PI / 2 + 1.15, 12},
                              {-M_PI / 2 + 2.25, 8},
                              {-M_PI / 2 - 2.25, 8},
                              {-M_PI / 2 - 1.15, 12}};
  for (int i = 0; i < 5; ++i) {
    double a = lobes[i][0], r = lobes[i][1];
    // Save and restore undo the turn but leave the path alone, so the five lobes collect into one
    // path. They all run the same way round, and the default winding rule fills their overlaps
    // without holes.
    cairo_save(cr);
    cairo_translate(cr, cx, y);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, r * 0.45, -r * 0.32);
    cairo_line_to(cr, r * 0.62, -r * 0.12);
    cairo_line_to(cr, r, 0);
    cairo_line_to(cr, r * 0.62, r * 0.12);
    cairo_line_to(cr, r * 0.45, r * 0.32);
    cairo_close_path(cr);
    cairo_restore(cr);
  }
  setColor(cr, colour);
  cairo_fill(cr);
  cairo_move_to(cr, cx, y);
  cairo_line_to(cr, cx, y + 15);
  // The veins follow the lobes for 0.8 of their length and join the stem in a single stroke. The
  // fill has already cleared the lobes' path, so these lines do not outline the leaf.
  for (int i = 0; i < 5; ++i) {
    double a = lobes[i][0], r = lobes[i][1] * 0.8;
    cairo_move_to(cr, cx, y);
    cairo_line_to(cr, cx + std::cos(a) * r, y + std::sin(a) * r);
  }
  setColor(cr, shade(colour, -0.4));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void snowflake(cairo_t* cr, double cx, double cy, double r, Rgba colour, double width) {
  for (int i = 0; i < 6; ++i) {
    double a = i * M_PI / 3;
    double ex = cx + std::cos(a) * r, ey = cy + std::sin(a) * r;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, ex, ey);
    for (double t : {0.55, 0.8}) {
      double bx = cx + std::cos(a) * r * t, by = cy + std::sin(a) * r * t;
      // The inner pair of twigs is longer than the outer: for r = 13 they measure 4.16 and 2.86.
      // Comparing with 0.55 is exact, since t holds that very literal.
      double len = r * (t == 0.55 ? 0.32 : 0.22);
      for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(a + side * 0.8) * len, by + std::sin(a + side * 0.8) * len);
      }
    }
  }
  setColor(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void groupFrame(cairo_t* cr, Rgba colour) {
  // The frame goes beyond the symbol box but stays on the visible face: with half its line width
  // it spans 6.5 to 53.5, between the face's left edge at 6 and the covered strip from 54.
  roundedRect(cr, kLeft - 1.6, kTop - 1.2, kRight - kLeft + 3.2, kBottom - kTop + 2.4, 3);
  setColor(cr, colour);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  roundedRect(cr, kLeft + 0.6, kTop + 1, kRight - kLeft - 1.2, kBottom - kTop - 2, 2);
  setColor(cr, withAlpha(colour, 0.5));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
}

void drawFlower(const Canvas& canvas, int flower) {
  static const std::array<const char*, 4> kNames = {"梅", "蘭", "菊", "竹"};
  cairo_t* cr = canvas.cr();
  groupFrame(cr, kFlowerFrame);
  // The picture is centred at y = 40 and the name at 71, so the plant painters have to fit above
  // the name.
  double cy = kTop + 20;
  switch (flower) {
    case 0:
      plum(cr, cy);
      break;
    case 1:
      orchid(cr, cy);
      break;
    case 2:
      chrysanthemum(cr, cy);
      break;
    default:
      bambooPlant(cr, cy);
      break;
  }
  // Names and switch cases share one order, so a change to one needs the same change in the other.
  // The index has to be 0 to 3.
  glyph(canvas, kNames[static_cast<size_t>(flower)], kCx, kBottom - 10, 14, kFlowerFrame, 0.6);
}

void drawSeason(const Canvas& canvas, int season) {
  static const std::array<const char*, 4> kNames = {"春", "夏", "秋", "冬"};
  cairo_t* cr = canvas.cr();
  groupFrame(cr, kSeasonFrame);
  double cy = kTop + 20;
  switch (season) {
    case 0:
      sprout(cr, cy);
      break;
    case 1:
      sun(cr, cy);
      break;
    case 2:
      mapleLeaf(cr, cy);
      break;
    // Season 3 has no painter of its own; it calls the general snowflake with a radius of 13.
    default:
      snowflake(cr, kCx, cy - 1, 13, hex(0x3a8fd0), 1.6);
      break;
  }
  glyph(canvas, kNames[static_cast<size_t>(season)], kCx, kBottom - 10, 14, kSeasonFrame, 0.6);
}

// ---- corner index -----------------------------------------------------------------------------

void indexText(const Canvas& canvas, const std::string& text, Rgba colour) {
  TextStyle style;
  style.face = Face::SansBold;
  style.size = 11.5;
  style.fill = colour;
  // The ivory outline is hardly seen on the bare face, but it separates the text from any artwork
  // it touches.
  style.outline = withAlpha(kIvoryTop, 0.9);
  style.outlineWidth = 1.4;
  TextBox box = measureText(canvas.cr(), text, style.face, style.size);
  // Taking off box.x lines up the measured text rather than its drawing origin, so every index
  // starts at x = 8.2 whatever its first character.
  drawTextLine(canvas, text, kCardFaceX + 2.2 - box.x, 17.5, style);
}

// Stands in for a digit or letter on flowers (0), seasons (1) and the white dragon, whose small
// frame repeats the large one.
void indexMark(const Canvas& canvas, int kind) {
  cairo_t* cr = canvas.cr();
  double cx = kCardFaceX + 6.5, cy = 12.6;
  if (kind == 0) {
    blossom(cr, cx, cy, 5.2, kFlowerFrame, hex(0xffe08a));
  } else if (kind == 1) {
    sunMark(cr, cx, cy, 4.6, kSeasonFrame);
  } else {
    roundedRect(cr, cx - 3.6, cy - 4.6, 7.2, 9.2, 1);
    setColor(cr, kBlue);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

void drawFace(const Canvas& canvas, int face) {
  // The tests go upwards, so each branch relies on the smaller numbers being gone. Subtracting
  // turns the face into a number within its group: face 12 is bamboo 4, face 20 is character 3.
  if (face <= 8) {
    drawDots(canvas.cr(), face + 1);
    indexText(canvas, std::to_string(face + 1), kBlue);
  } else if (face <= 17) {
    drawBamboo(canvas.cr(), face - 8);
    indexText(canvas, std::to_string(face - 8), kGreen);
  } else if (face <= 26) {
    drawCharacter(canvas, face - 17);
    indexText(canvas, std::to_string(face - 17), kRed);
  } else if (face <= 29 || face == 38) {
    // North is number 38, apart from the other winds at 27 to 29, with flowers and seasons in
    // between. It must be caught here, as the last branch would turn it into dragon -1.
    int wind = face == 38 ? 3 : face - 27;
    drawWind(canvas, wind);
    static const std::array<const char*, 4> kLetters = {"E", "S", "W", "N"};
    indexText(canvas, kLetters[static_cast<size_t>(wind)], kInk);
  } else if (face <= 33) {
    drawFlower(canvas, face - 30);
    indexMark(canvas, 0);
  } else if (face <= 37) {
    drawSeason(canvas, face - 34);
    indexMark(canvas, 1);
  } else {
    // Faces 39, 40 and 41 become the red, green and white dragon.
    int dragon = face - 39;
    drawDragon(canvas, dragon);
    if (dragon == 0)
      indexText(canvas, "R", kRed);
    if (dragon == 1)
      indexText(canvas, "G", kGreen);
    if (dragon == 2)
      indexMark(canvas, 2);
  }
}

}  // namespace

// The face number must be 0 to 41, and the canvas needs the card's top left corner at its origin.
// The body goes first because its ivory face would cover any symbol already there.
void drawCard(const Canvas& canvas, int face) {
  drawCardBody(canvas);
  drawFace(canvas, face);
}

void addCards(AssetSet& set) {
  // The loop number is both the face and the number in the file name, so renumbering faces in
  // drawFace changes what each file shows.
  for (int face = 0; face < 42; ++face) {
    Canvas canvas(kCardWidth, kCardHeight);
    drawCard(canvas, face);
    canvas.savePng(set, "card_" + std::to_string(face) + ".png");
  }

  Canvas overlay(kCardWidth, kCardHeight);
  // With no growth and no blur the shade keeps to the card's outline, and the picture has the
  // card's size, so the two line up when placed at the same point.
  paintCardSilhouette(overlay, 0, 0, 0, 0, hex(0x0c1322, 0.42));
  overlay.savePng(set, "card_overlay.png");

  // The glows are drawn behind the card: only what lies outside the card shows.
  for (bool hint : {false, true}) {
    Canvas glow(kGlowWidth, kGlowHeight);
    // Both offsets come to 10, half of 80 - 60 and of 110 - 90, which centres the card in the
    // larger picture.
    double ox = (glow.width() - kCardWidth) / 2, oy = (glow.height() - kCardHeight) / 2;
    Rgba colour = hint ? hex(0x47d7ff) : hex(0xffd23c);
    // The wide, soft glow goes down first and the narrow, paler one over it, so the light is
    // brightest close to the card's edge.
    paintCardSilhouette(glow, ox, oy, 9, 5, withAlpha(colour, 0.85));
    paintCardSilhouette(glow, ox, oy, 3.4, 1.2, hint ? hex(0xd8f7ff) : hex(0xfff3b8));
    glow.savePng(set, hint ? "highlight.png" : "selected.png");
  }
}

}  // namespace assetgen
