#include "tools/assetgen/LevelThumbnails.hpp"

#include <string>

#include "board/LevelLayout.hpp"
#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// Mini-board geometry: the same proportions as the real board on screen (54 x 84 design units per
// cell; each layer 1 unit left and 10 up).
constexpr double kPitchX = 15.5;
constexpr double kPitchY = kPitchX * 84 / 54;
constexpr double kLayerDx = -0.0;
constexpr double kLayerDy = -kPitchY * 10 / 84;
constexpr double kEdge = 1.5;

void miniTile(cairo_t* cr, double x, double y, int layer) {
  // Lower layers a little dimmer, so that the stacking reads at a glance.
  double light = 0.72 + 0.09 * layer;
  double w = kPitchX, h = kPitchY;
  roundedRect(cr, x - kEdge, y + kEdge, w, h, 1.6);
  setColor(cr, mix(kJadeDark, kJade, 0.3 * layer));
  cairo_fill(cr);
  roundedRect(cr, x, y, w - 0.3, h - 0.3, 1.6);
  setColor(cr, mix(hex(0x8f8569), kIvoryTop, light));
  cairo_fill_preserve(cr);
  setColor(cr, hex(0x2a2418, 0.55));
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}

void thumbnail(AssetSet& set, int level) {
  Canvas canvas(340, 250);
  cairo_t* cr = canvas.cr();
  double w = canvas.width(), h = canvas.height();

  // The frame: a night-blue card with a gold rim.
  double x = 4, y = 4, bw = w - 8, bh = h - 10, r = 16;
  softShape(
      canvas,
      [&](cairo_t* m) {
        roundedRect(m, x, y + 3, bw, bh, r);
        cairo_fill(m);
      },
      hex(0x000000, 0.5), 3);
  roundedRect(cr, x, y, bw, bh, r);
  setColor(cr, kPanelTop);
  cairo_fill_preserve(cr);
  setColor(cr, kGold);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);

  // The felt with the layout on it.
  double fx = 14, fy = 46, fw = w - 28, fh = h - 62;
  roundedRect(cr, fx, fy, fw, fh, 10);
  setColor(cr, kFelt);
  cairo_fill_preserve(cr);
  setColor(cr, kFeltDark);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);

  const LevelLayout* layout = levelLayout(level);
  int cards = 0;
  if (layout != nullptr) {
    double boardW = kBoardColumns * kPitchX, boardH = kBoardRows * kPitchY - 3 * kLayerDy;
    double ox = fx + (fw - boardW) / 2 + kEdge / 2, oy = fy + (fh - boardH) / 2 - 3 * kLayerDy - kEdge / 2;
    // The game's drawing order: lower layers first; within a layer the bottom row first, left to right.
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          if ((*layout)[static_cast<size_t>(cellIndex(layer, row, column))] == 0)
            continue;
          ++cards;
          miniTile(cr, ox + column * kPitchX + layer * kLayerDx, oy + row * kPitchY + layer * kLayerDy,
                   layer);
        }
      }
    }
  }

  TextStyle title;
  title.face = Face::SansBold;
  title.size = 24;
  title.fill = kGoldLight;
  title.outline = hex(0x0a1430);
  title.outlineWidth = 3;
  const std::string name = "Level " + std::to_string(level);
  drawTextCentered(canvas, name, w / 2 - 26, 26, title);
  // The tile count as large as the header has room for beside the title, up to 20.
  TextStyle count;
  count.face = Face::SansBold;
  count.fill = hex(0xc9d6f2);
  const std::string tiles = std::to_string(cards) + " tiles";
  const double titleRight = w / 2 - 26 + measureText(cr, name, title.face, title.size).width / 2 + 2;
  count.size = fitSize(cr, tiles, count.face, 20, (w - 18) - (titleRight + 10));
  drawTextLine(canvas, tiles, w - 18, 31, count, Align::Right);
  canvas.savePng(set, "level_" + std::to_string(level) + ".png");
}

}  // namespace

void addLevelThumbnails(AssetSet& set) {
  for (int level = 1; level <= kLevelCount; ++level) thumbnail(set, level);
}

}  // namespace assetgen
