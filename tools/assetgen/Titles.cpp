/*
 * Paints the word pictures with cairo and stores each in the asset set as a PNG. Both the logo and
 * the banners build up from back to front: soft shadow, ribbon, outline, then lettering, so the
 * order of the calls decides what covers what. The gold lettering is shared, and it clears its
 * path when done so that the caller can start a new shape.
 */
#include "tools/assetgen/Titles.hpp"

#include <cmath>

#include "tools/assetgen/ButtonStyle.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// Gold letters with a dark rim and a soft shadow.
void goldWord(const Canvas& canvas, const std::string& text, Face face, double size, double cx, double cy) {
  cairo_t* cr = canvas.cr();
  TextBox box = measureText(cr, text, face, size);
  // Centres the inked box, not the pen position: with box.y = -90, height 92 and cy = 96, the
  // baseline is 140 and the ink runs from 50 to 142.
  double penX = cx - box.x - box.width / 2, baseline = cy - box.y - box.height / 2;
  // Sets the font on each call because the shadow is drawn through a different context from the
  // canvas.
  auto path = [&](cairo_t* c) {
    useFont(c, face, size);
    cairo_move_to(c, penX, baseline);
    cairo_text_path(c, text.c_str());
  };
  softShape(
      canvas,
      [&](cairo_t* m) {
        path(m);
        cairo_set_line_width(m, size * 0.12);
        cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(m);
        cairo_fill(m);
      },
      hex(0x000000, 0.55), size * 0.06, 0, size * 0.04);
  cairo_save(cr);
  path(cr);
  setColor(cr, hex(0x3a1e04));
  // Strokes straddle the outline, and later layers hide their inner parts. At size 128 the dark
  // stroke reaches about 7 units outside the letters and the gold one 3.2, which leaves a dark rim
  // around a thin gold edge.
  cairo_set_line_width(cr, size * 0.11);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, kGoldDark);
  cairo_set_line_width(cr, size * 0.05);
  cairo_stroke_preserve(cr);
  double top = baseline + box.y, bottom = top + box.height;
  fillVertical(cr, top, bottom, {hex(0xfff6c8), kGoldLight, kGold, hex(0xd88a12)});
  // cairo_restore does not bring back the earlier path, so leftover letters would join the
  // caller's next shape.
  cairo_new_path(cr);
  cairo_restore(cr);
}

void titleLogo(AssetSet& set) {
  Canvas canvas(608, 240);
  double w = canvas.width();
  goldWord(canvas, "Velmora", Face::SerifBold, 128, w / 2, 96);
  // A snow cap along the top of the word.
  cairo_t* cr = canvas.cr();
  // The ribbon underneath.
  double rw = 330, rh = 40, rx = w / 2 - rw / 2, ry = 172;
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, rx, ry + 3, rw, rh, 10);
        cairo_fill(m);
      },
      hex(0x000000, 0.45), 4);
  // The tails go down before the ribbon body, which hides their inner 8 units. Multiplying by side
  // mirrors the notch, so it cuts 12 units inwards at both ends.
  for (double side : {-1.0, 1.0}) {
    double ex = side < 0 ? rx - 26 : rx + rw + 26, ix = side < 0 ? rx + 8 : rx + rw - 8;
    cairo_move_to(cr, ix, ry + 8);
    cairo_line_to(cr, ex, ry + 8);
    cairo_line_to(cr, ex + side * -12, ry + 8 + rh / 2);
    cairo_line_to(cr, ex, ry + 8 + rh);
    cairo_line_to(cr, ix, ry + 8 + rh);
    cairo_close_path(cr);
    setColor(cr, hex(0x8e1c22));
    cairo_fill(cr);
  }
  roundedRect(cr, rx, ry, rw, rh, 8);
  fillVertical(cr, ry, ry + rh, {hex(0xe0464c), hex(0xb3262d)});
  setColor(cr, kGoldLight);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  TextStyle style;
  style.size = 21;
  style.fill = hex(0xfff8e8);
  style.shadow = hex(0x000000, 0.4);
  style.shadowDy = 1.2;
  style.shadowBlur = 1.2;
  drawTextCentered(canvas, "MAHJONG  SOLITAIRE", w / 2, ry + rh / 2, style);
  canvas.savePng(set, "title_1.png");
}

// A word on a dark ribbon with gold edges.
void banner(AssetSet& set, const char* name, double designWidth, double designHeight, const std::string& text,
            const Symbol* icon) {
  Canvas canvas(designWidth, designHeight);
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  // The margins leave room for the shadow, which is shifted 2 units down.
  double x = 3, y = 4, bw = w - 6, bh = h - 9;
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, x, y + 2, bw, bh, bh / 2);
        cairo_fill(m);
      },
      hex(0x000000, 0.5), 3);
  roundedRect(cr, x, y, bw, bh, bh / 2);
  fillVertical(cr, y, y + bh, {hex(0x2c467c), hex(0x16284f)});
  setColor(cr, kGold);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Insetting by 4 and taking 4 off the radius keeps the inner line parallel to the edge around
  // the rounded ends.
  roundedRect(cr, x + 4, y + 4, bw - 8, bh - 8, bh / 2 - 4);
  setColor(cr, withAlpha(kGoldLight, 0.35));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  double textCx = w / 2;
  if (icon != nullptr) {
    paintSymbol(canvas, *icon, x + bh * 0.62, y + bh / 2, bh * 0.26, kGoldLight);
    // Moves the word right to make room for the icon; with bh = 47 the shift is about 14 units.
    textCx += bh * 0.3;
  }
  double size = fitSize(cr, text, Face::SansBold, bh * 0.52, bw - bh * 1.6);
  goldWord(canvas, text, Face::SansBold, size, textCx, y + bh / 2);
  canvas.savePng(set, name);
}

}  // namespace

void addTitles(AssetSet& set) {
  titleLogo(set);
  banner(set, "level_title.png", 336, 70, "Select Level", nullptr);
  // banner takes a pointer, where null means no icon, and uses it only during the call, so a local
  // is enough.
  Symbol clock = symbols::clock;
  banner(set, "mahjong.png", 240, 56, "Timer Mode", &clock);
}

}  // namespace assetgen
