/*
 * Draws two pictures with cairo and adds them to the asset set as PNGs: a strip of numbered gold
 * badges, and a banner with coins and a text. Each is built from the back forward on its own
 * canvas: a blurred shadow, a gold shape, a smaller panel over it, then the lettering. The gold
 * left uncovered forms the rim. addVideoClip runs both painters, which share nothing but the set.
 */
#include "tools/assetgen/VideoClip.hpp"

#include <string>

#include "tools/assetgen/ButtonStyle.hpp"
#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// Side of one countdown badge; the strip holds the digits 1 to 5 from left to right.
constexpr double kBadge = 100;
constexpr int kBadgeCount = 5;

void countdown(AssetSet& set) {
  Canvas canvas(kBadge * kBadgeCount, kBadge);
  cairo_t* cr = canvas.cr();
  for (int i = 0; i < kBadgeCount; ++i) {
    const double cx = kBadge * (i + 0.5), cy = kBadge / 2, r = kBadge / 2 - 8;
    // The radius is 42 in a cell of 100, so the shadow, set 3 lower, reaches down to 95 and leaves
    // 5 pixels for its blur.
    softShape(
        canvas,
        [&](cairo_t* m) {
          circlePath(m, cx, cy + 3, r);
          cairo_fill(m);
        },
        hex(0x000000, 0.5), 3);
    circlePath(cr, cx, cy, r);
    fillVertical(cr, cy - r, cy + r, {kGoldLight, kGold, kGoldDark});
    cairo_new_path(cr);
    circlePath(cr, cx, cy, r - 6);
    fillVertical(cr, cy - r, cy + r, {kPanelTop, kPanelBottom});
    cairo_new_path(cr);
    TextStyle digit;
    digit.face = Face::SansBold;
    digit.size = 50;
    digit.fill = kPanelText;
    digit.shadow = hex(0x000000, 0.6);
    digit.shadowDy = 2;
    drawTextCentered(canvas, std::to_string(i + 1), cx, cy, digit);
  }
  canvas.savePng(set, "video_countdown.png");
}

void reward(AssetSet& set) {
  Canvas canvas(560, 180);
  cairo_t* cr = canvas.cr();
  const double w = canvas.width(), h = canvas.height();
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, 12, 18, w - 24, h - 28, 40);
        cairo_fill(m);
      },
      hex(0x000000, 0.6), 8);
  roundedRect(cr, 12, 12, w - 24, h - 28, 40);
  fillVertical(cr, 12, h - 16, {kGoldLight, kGold, kGoldDark});
  cairo_new_path(cr);
  // Inset by 8 from the gold, with the corner radius cut from 40 to 33 so that the rim stays about
  // as wide round the corners.
  roundedRect(cr, 20, 20, w - 40, h - 44, 33);
  fillVertical(cr, 20, h - 24, {kPanelTop, hex(0x1b2b57), kPanelBottom});
  cairo_new_path(cr);
  roundedRect(cr, 26, 26, w - 52, (h - 56) * 0.45, 28);
  fillVertical(cr, 26, 26 + (h - 56) * 0.45, {hex(0xbfd4ff, 0.16), hex(0xbfd4ff, 0.0)});
  cairo_new_path(cr);
  // Later coins cover earlier ones, so the upper coin lies at the back.
  drawCoin(canvas, 104, h / 2 - 8, 30);
  drawCoin(canvas, 82, h / 2 + 10, 30);
  drawCoin(canvas, 122, h / 2 + 16, 30);
  TextStyle text;
  text.face = Face::SansBold;
  text.size = 64;
  text.fill = kGoldLight;
  text.outline = hex(0x3a1e04);
  text.outlineWidth = 6;
  text.shadow = hex(0x000000, 0.6);
  text.shadowDy = 3;
  text.shadowBlur = 2;
  drawTextCentered(canvas, "+20 coins", w / 2 + 62, h / 2 - 4, text);
  canvas.savePng(set, "video_reward.png");
}

}  // namespace

void addVideoClip(AssetSet& set) {
  countdown(set);
  reward(set);
}

}  // namespace assetgen
