/*
 * Draws the pause, victory, free-coins and help pictures and saves each into the asset set as a
 * PNG. Each function sizes a canvas from a PanelFrame, has panelBody paint the frame, snow and
 * title, and then draws its own content on top, because later painting covers earlier. The pause
 * and victory panels hold only the words for their buttons, placed through PanelFrame at the
 * game's popup positions. The help panel measures all its rows before drawing them, since their
 * spacing depends on the total height.
 */
#include "tools/assetgen/Panels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/ButtonStyle.hpp"
#include "tools/assetgen/CardShape.hpp"
#include "tools/assetgen/Cards.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// Every panel is centred at (512, 408); these turn the game's design positions into the panel's
// own (y down from the panel's top edge).
struct PanelFrame {
  // The panel's left edge is at 512 - designWidth / 2 and its top at 408 + designHeight / 2, with
  // design y pointing up. For a 600 by 450 panel, x(412) = 412 - 212 = 200 and y(377.104) = 633 -
  // 377.104 = 255.896.
  double designWidth, designHeight;
  double x(double designX) const { return designX - (512 - designWidth / 2); }
  double y(double designY) const { return (408 + designHeight / 2) - designY; }
};

// A night-blue panel with a gold rim, snow lying on its top edge, and its title in gold.
void panelBody(const Canvas& canvas, const std::string& title) {
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();
  double x = 6, y = 14, bw = w - 12, bh = h - 22, r = 26;
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, x, y + 5, bw, bh, r);
        cairo_fill(m);
      },
      hex(0x000000, 0.6), 7);
  roundedRect(cr, x, y, bw, bh, r);
  // The rim below strokes this same path, so the code relies on fillVertical keeping it. Where no
  // stroke follows a fill, cairo_new_path drops the path so that it cannot be painted again with
  // the next shape.
  fillVertical(cr, y, y + bh, {kPanelTop, hex(0x1b2b57), kPanelBottom});
  setColor(cr, kGold);
  cairo_set_line_width(cr, 3.2);
  cairo_stroke(cr);
  roundedRect(cr, x + 7, y + 7, bw - 14, bh - 14, r - 6);
  setColor(cr, withAlpha(kGoldLight, 0.35));
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  // Frosty light from the top.
  roundedRect(cr, x + 8, y + 8, bw - 16, bh * 0.4, r - 7);
  fillVertical(cr, y + 8, y + 8 + bh * 0.4, {hex(0xbfd4ff, 0.14), hex(0xbfd4ff, 0.0)});
  cairo_new_path(cr);
  // Snow along the top edge: a row of soft lumps.
  Noise noise(static_cast<std::uint64_t>(title.size()) * 31 + 5);
  cairo_new_path(cr);
  cairo_move_to(cr, x + r * 0.5, y + 4);
  // The upper edge of the snow, left to right. A lump ends 22 to 46 units on, and a remainder
  // under 18 is added to it, so the loop finishes exactly at the right end. The seed depends only
  // on the title's length: "Paused" gives 6 * 31 + 5 = 191.
  for (double px = x + r * 0.5; px < x + bw - r * 0.5;) {
    double end = x + bw - r * 0.5;
    double next = std::fmin(px + noise.range(22, 46), end);
    if (end - next < 18)
      next = end;  // no thin lump at the corner
    double lift = noise.range(4, 9);
    cairo_curve_to(cr, px + 2, y - lift, next - 2, y - lift, next, y + 2);
    px = next;
  }
  cairo_line_to(cr, x + bw - r * 0.5, y + 6);
  // The lower edge runs back from right to left, so that both edges form one closed outline. A
  // short remainder is absorbed in the same way.
  for (double px = x + bw - r * 0.5; px > x + r * 0.5;) {
    double next = std::fmax(px - noise.range(30, 60), x + r * 0.5);
    if (next - (x + r * 0.5) < 18)
      next = x + r * 0.5;
    double sag = noise.range(2, 6);
    cairo_curve_to(cr, px - 8, y + 6 + sag, next + 8, y + 6 + sag, next, y + 6);
    px = next;
  }
  cairo_close_path(cr);
  fillVertical(cr, y - 10, y + 10, {hex(0xffffff), hex(0xdbe7fb)});
  cairo_new_path(cr);

  TextStyle shadow;
  double size = fitSize(cr, title, Face::SerifBold, 40, bw - 80);
  TextBox box = measureText(cr, title, Face::SerifBold, size);
  // Centres the inked box rather than the pen's advance. With box.y = -30 and a height of 36 the
  // baseline is 62 + 30 - 18 = 74, and the ink spans 44 to 80, centred on 62.
  double penX = w / 2 - box.x - box.width / 2, baseline = 62 - box.y - box.height / 2;
  auto path = [&](cairo_t* c) {
    useFont(c, Face::SerifBold, size);
    cairo_move_to(c, penX, baseline);
    cairo_text_path(c, title.c_str());
  };
  softShape(
      canvas,
      [&](cairo_t* m) {
        path(m);
        cairo_set_line_width(m, 5);
        cairo_stroke_preserve(m);
        cairo_fill(m);
      },
      hex(0x000000, 0.6), 2.5, 0, 2);
  path(cr);
  setColor(cr, hex(0x3a1e04));
  cairo_set_line_width(cr, 4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The outline is stroked first and the fill then covers its inner half, so 2 of its 4 units show
  // around the letters.
  cairo_stroke_preserve(cr);
  fillVertical(cr, baseline + box.y, baseline + box.y + box.height, {hex(0xfff6c8), kGoldLight, kGold});
  cairo_new_path(cr);
}

TextStyle bodyText(double size) {
  TextStyle style;
  style.face = Face::Sans;
  style.size = size;
  style.fill = kPanelText;
  return style;
}

TextStyle labelText(double size) {
  TextStyle style;
  style.face = Face::SansBold;
  style.size = size;
  style.fill = kPanelText;
  style.shadow = hex(0x000000, 0.5);
  style.shadowDy = 1;
  return style;
}

void star(const Canvas& canvas, double cx, double cy, double r) {
  cairo_t* cr = canvas.cr();
  softShape(
      canvas,
      [&](cairo_t* m) {
        starPath(m, cx, cy + 2, r, r * 0.45, 5);
        cairo_fill(m);
      },
      hex(0x000000, 0.5), 2);
  starPath(cr, cx, cy, r, r * 0.45, 5);
  fillVertical(cr, cy - r, cy + r, {hex(0xfff3b0), kGold, kGoldDark});
  setColor(cr, hex(0x5a3304));
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Four points joined by curves whose two control points coincide at 0.12 r from the centre on each
// axis, which pulls the sides in and leaves thin rays. With r = 6 that is 0.72 units.
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgba colour) {
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
  cairo_close_path(cr);
  setColor(cr, colour);
  cairo_fill(cr);
}

// The word under a popup button, its capitals centred on (cx, cy): words in a row share a baseline
// whether or not they have descenders.
void buttonLabel(const Canvas& canvas, const std::string& word, double cx, double cy, double size) {
  TextStyle style = labelText(size);
  // Measuring "H" instead of the word makes the baseline independent of its letters: with caps.y =
  // -14 and a height of 14 it lands at cy + 7.
  TextBox caps = measureText(canvas.cr(), "H", style.face, size);
  drawTextLine(canvas, word, cx, cy - caps.y - caps.height / 2, style, Align::Center);
}

void paused(AssetSet& set) {
  PanelFrame frame{600, 450};
  Canvas canvas(frame.designWidth, frame.designHeight);
  panelBody(canvas, "Paused");
  double w = canvas.width();
  drawTextCentered(canvas, "Take a breath. Your tiles will wait.", w / 2, 128, bodyText(19));
  // Under the two buttons of the popup: resume at x 412, retry at x 612.
  double labelY = frame.y(377.104) + 72;
  buttonLabel(canvas, "Resume", frame.x(412), labelY, 20);
  buttonLabel(canvas, "Restart", frame.x(612), labelY, 20);
  canvas.savePng(set, "paused_screen.png");
}

void victory(AssetSet& set) {
  PanelFrame frame{600, 450};
  Canvas canvas(frame.designWidth, frame.designHeight);
  panelBody(canvas, "Level Complete!");
  double w = canvas.width();
  star(canvas, w / 2 - 44, 108, 14);
  star(canvas, w / 2, 100, 19);
  star(canvas, w / 2 + 44, 108, 14);
  cairo_t* cr = canvas.cr();
  sparkle(cr, w / 2 - 80, 96, 6, hex(0xfff3c0, 0.9));
  sparkle(cr, w / 2 + 82, 92, 5, hex(0xfff3c0, 0.9));
  double labelY = frame.y(317.156) + 66;
  buttonLabel(canvas, "Levels", frame.x(375), labelY, 18);
  buttonLabel(canvas, "Replay", frame.x(512), labelY, 18);
  buttonLabel(canvas, "Share", frame.x(667), labelY, 18);
  canvas.savePng(set, "victory_screen.png");
}

void coinPile(const Canvas& canvas, double cx, double cy) {
  // Three short stacks of coins seen from the front.
  cairo_t* cr = canvas.cr();
  // The middle stack comes last because it overlaps both others: it spans -18 to 18 around cx, and
  // the left one -44 to -8.
  for (auto [dx, count] : {std::pair{-26.0, 3}, std::pair{26.0, 4}, std::pair{0.0, 6}}) {
    // Coins go from the bottom up, 6.5 apart, so that each partly covers the one beneath; the
    // sixth sits at cy + 22 - 32.5 = cy - 10.5. The dark ellipse 2.5 lower shows as the coin's
    // edge.
    for (int i = 0; i < count; ++i) {
      double y = cy + 22 - i * 6.5, x = cx + dx;
      ellipsePath(cr, x, y + 2.5, 18, 6);
      setColor(cr, kGoldDark);
      cairo_fill(cr);
      ellipsePath(cr, x, y, 18, 6);
      fillVertical(cr, y - 6, y + 6, {kGoldLight, kGold});
      setColor(cr, withAlpha(kGoldDark, 0.9));
      cairo_set_line_width(cr, 0.8);
      cairo_stroke(cr);
    }
  }
}

void coins(AssetSet& set) {
  PanelFrame frame{600, 450};
  Canvas canvas(frame.designWidth, frame.designHeight);
  panelBody(canvas, "Free Coins");
  double w = canvas.width();
  coinPile(canvas, w / 2 - 64, 142);
  TextStyle plus = labelText(44);
  plus.fill = kGoldLight;
  plus.outline = hex(0x3a1e04);
  plus.outlineWidth = 4;
  drawTextCentered(canvas, "+20", w / 2 + 58, 146, plus);
  drawTextCentered(canvas, "Watch a short video to earn 20 coins.", w / 2, 214, bodyText(18));
  canvas.savePng(set, "coins_screen.png");
}

// ---- help -------------------------------------------------------------------------------------

void miniCard(const Canvas& canvas, int face, double x, double y, double scale) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  // Translating before scaling keeps x and y in panel units; the other way round they would be
  // scaled too. Save and restore keep the transform away from later drawing.
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  drawCard(canvas, face);
  cairo_restore(cr);
}

// Uses the same transform as miniCard, so equal arguments line the glow up with a card. It has to
// be drawn first, or it would lie over the card.
void miniGlow(const Canvas& canvas, double x, double y, double scale, Rgba colour) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  paintCardSilhouette(canvas, 0, 0, 5, 3, colour);
  cairo_restore(cr);
}

void help(AssetSet& set) {
  PanelFrame frame{800, 460};
  Canvas canvas(frame.designWidth, frame.designHeight);
  panelBody(canvas, "How to Play");
  cairo_t* cr = canvas.cr();
  // 25 units of bold: lines over 12 CSS pixels high on a phone's 390-pixel height, with strokes
  // that stay whole where the desktop's smallest window shows the picture at a fifth of its pixels.
  const double textLeft = 196, textRight = canvas.width() - 30, size = 25, line = 27.5;
  const double top = 86, bottom = 444, iconX = 105;
  TextStyle text = bodyText(size);
  text.face = Face::SansBoldNarrow;
  const double s = 0.6;
  struct Row {
    std::string text;
    std::function<void(double cy)> picture;
  };
  // The pictures are stored as functions because a row's centre is known only once all heights
  // are. They capture locals by reference, so they may run only while help does.
  const std::vector<Row> rows = {
      {"Tap two free tiles with the same face to take them away. A tile is free when nothing lies on it "
       "and its left or right side is open.",
       [&](double cy) {
         double y = cy - kCardHeight * s / 2;
         for (double x : {iconX - 46, iconX + 6}) {
           miniGlow(canvas, x, y, s, withAlpha(hex(0xffd23c), 0.9));
           miniCard(canvas, 4, x, y, s);
         }
       }},
      {"Any two flowers match each other, and so do any two seasons.",
       [&](double cy) {
         double y = cy - kCardHeight * s * 0.9 / 2;
         miniCard(canvas, 31, iconX - 76, y - 2, s * 0.9);
         miniCard(canvas, 33, iconX - 38, y + 2, s * 0.9);
         miniCard(canvas, 34, iconX + 4, y - 2, s * 0.9);
         miniCard(canvas, 36, iconX + 42, y + 2, s * 0.9);
       }},
      {"Shuffle deals the tiles again, then rests for 30 seconds. A board with no moves left is "
       "re-dealt by itself.",
       [&](double cy) { drawRoundButtonAt(canvas, iconX, cy, 25, kButtonPurple, symbols::shuffle, 0.56); }},
      {"Stuck? A hint shows you a pair for 100 coins.",
       [&](double cy) {
         drawRoundButtonAt(canvas, iconX - 18, cy, 25, kButtonOrange, symbols::bulb, 0.56);
         drawCoin(canvas, iconX + 30, cy + 2, 14);
       }},
      {"In timer mode, the faster you clear the board, the more you earn: up to 500 coins "
       "(arcade mode pays 300).",
       [&](double cy) {
         drawRoundButtonAt(canvas, iconX - 18, cy, 25, kButtonTeal, symbols::clock, 0.56);
         drawCoin(canvas, iconX + 30, cy + 2, 14);
       }},
  };
  // Rows share the height evenly; each is at least as tall as its picture.
  std::vector<std::vector<std::string>> texts;
  std::vector<double> heights;
  double used = 0;
  for (const Row& row : rows) {
    // The face and size must match those of text, or drawn lines could run past textRight. The
    // column is 770 - 196 = 574 units wide.
    texts.push_back(wrapText(cr, row.text, Face::SansBoldNarrow, size, textRight - textLeft));
    // One line of text gives the minimum of 50, two give 55 and three 82.5.
    heights.push_back(std::max(50.0, static_cast<double>(texts.back().size()) * line));
    used += heights.back();
  }
  // What the rows leave of 444 - 86 = 358 units is split over the four gaps between five rows, so
  // the last row ends at bottom. A negative gap times 4 is the overflow reported below.
  double gap = (bottom - top - used) / static_cast<double>(rows.size() - 1);
  if (gap < 0) {
    std::fprintf(stderr, "assetgen: the help text is %.0f units too tall for its panel\n", -gap * 4);
    std::exit(1);
  }
  double y = top;
  for (size_t r = 0; r < rows.size(); ++r) {
    double cy = y + heights[r] / 2;
    // The band is painted before the row's text and picture, which lie on it. It reaches half a
    // gap plus 1 unit beyond the row above and below: a height of 55 and a gap of 10 give 67.
    if (r % 2 == 1) {
      // Every other row on a faint band: the rows sit close, and the band keeps them apart.
      roundedRect(cr, 22, y - gap / 2 - 1, canvas.width() - 44, heights[r] + gap + 2, 12);
      setColor(cr, hex(0xbfd4ff, 0.08));
      cairo_fill(cr);
    }
    // The text block is centred on cy like the picture. Each baseline lies 0.78 of a line, or
    // 21.45 units, below the top of its line.
    double blockTop = cy - static_cast<double>(texts[r].size()) * line / 2;
    for (size_t i = 0; i < texts[r].size(); ++i) {
      drawTextLine(canvas, texts[r][i], textLeft, blockTop + line * (static_cast<double>(i) + 0.78), text);
    }
    rows[r].picture(cy);
    y += heights[r] + gap;
  }
  canvas.savePng(set, "Help_screen.png");
}

}  // namespace

void addPanels(AssetSet& set) {
  paused(set);
  victory(set);
  coins(set);
  help(set);
}

}  // namespace assetgen
