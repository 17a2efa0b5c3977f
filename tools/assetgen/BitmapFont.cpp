/*
 * Draws the printable ASCII letters of one bold face onto a single page and writes the table that
 * tells a label where each letter sits. Glyphs are first measured and packed into shelves; only
 * when they are known to fit are they drawn, and the metrics and kerning pairs follow as text. The
 * list of Glyph records carries the measurements from packing to drawing and on to the table, so
 * the picture and the numbers agree.
 */
#include "tools/assetgen/BitmapFont.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/Fonts.hpp"

namespace assetgen {
namespace {

// The font's own size, in page pixels. Every number in the .fnt file is in page pixels, so a label
// drawn at font size N scales the glyphs by N / kPixelSize: at kDensity 2 a label of size 30 shows
// the page at its full resolution.
constexpr int kPixelSize = 60;
constexpr double kOutline = 5.0;  // full stroke width; half of it lies outside the letters
constexpr double kShadow = 2.0;   // the outline repeated this far below, for light backgrounds
constexpr int kPadding = 4;       // empty pixels around every glyph on the page
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 512;
constexpr char kPageName[] = "font.png";

// The box x, y, width, height includes outline and shadow; the offsets lead from the pen and the
// top of the line to that box. A width of 0 marks a glyph with no ink, such as the space.
struct Glyph {
  int id;
  unsigned long index;
  int x = 0, y = 0, width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  double originX = 0, originY = 0;  // pen position on the page
};

}  // namespace

void addBitmapFont(AssetSet& set) {
  // Drawn in page pixels: an identity transform below.
  Canvas page(kPageWidth / kDensity, kPageHeight / kDensity);
  cairo_t* cr = page.cr();
  // Has to come before the scaled font is fetched, because that font is made for the matrix in
  // force; under another scale its metrics would not match page pixels.
  cairo_identity_matrix(cr);
  useFont(cr, Face::SansBold, kPixelSize);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_font_extents_t fontExtents;
  cairo_scaled_font_extents(font, &fontExtents);
  int base = static_cast<int>(std::lround(fontExtents.ascent));
  int lineHeight = static_cast<int>(std::lround(fontExtents.ascent + fontExtents.descent));
  // Half the stroke, 2.5, plus one pixel for the smoothed edge: 3.5 on each side.
  double grow = kOutline / 2 + 1;

  std::vector<Glyph> glyphs;
  int penX = kPadding, penY = kPadding, shelf = 0;
  for (int id = 32; id <= 126; ++id) {
    char text[2] = {static_cast<char>(id), 0};
    cairo_glyph_t* list = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(font, 0, 0, text, 1, &list, &count, nullptr, nullptr, nullptr);
    Glyph glyph{id, count > 0 ? list[0].index : 0};
    // cairo allocated the list because it was passed in as null, so it is released once the index
    // has been copied.
    cairo_glyph_free(list);
    cairo_glyph_t one{glyph.index, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font, &one, 1, &e);
    glyph.xadvance = static_cast<int>(std::lround(e.x_advance));
    // A blank glyph keeps its advance and its line in the table but takes no room on the page.
    if (e.width > 0) {
      // Rounded outwards so that no ink is cut off: a bearing of 4.2 and a width of 30.1 give left
      // 0 and right 38.
      int left = static_cast<int>(std::floor(e.x_bearing - grow));
      int top = static_cast<int>(std::floor(e.y_bearing - grow));
      int right = static_cast<int>(std::ceil(e.x_bearing + e.width + grow));
      int bottom = static_cast<int>(std::ceil(e.y_bearing + e.height + grow + kShadow));
      glyph.width = right - left;
      glyph.height = bottom - top;
      glyph.xoffset = left;
      // The top is measured from the baseline and is negative above it; with base 56 and top -48
      // the box starts 8 below the top of the line.
      glyph.yoffset = base + top;
      // A full shelf is closed and the next one starts below its tallest glyph.
      if (penX + glyph.width + kPadding > kPageWidth) {
        penX = kPadding;
        penY += shelf + kPadding;
        shelf = 0;
      }
      glyph.x = penX;
      glyph.y = penY;
      // Takes the bearing back out: with left -2 and the box at 100 the pen goes to 102, and the
      // outline begins inside the box.
      glyph.originX = penX - left;
      glyph.originY = penY - top;
      penX += glyph.width + kPadding;
      shelf = std::max(shelf, glyph.height);
    }
    glyphs.push_back(glyph);
  }
  // The last shelf has not been added to penY yet, so its height is counted here.
  if (penY + shelf + kPadding > kPageHeight) {
    std::fprintf(stderr, "assetgen: the font page is too small\n");
    std::abort();
  }

  // Shadow, outline, then the white letters, glyph by glyph.
  for (const Glyph& g : glyphs) {
    if (g.width == 0)
      continue;
    cairo_glyph_t one{g.index, g.originX, g.originY};
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, kOutline);
    cairo_new_path(cr);
    cairo_glyph_t shadow{g.index, g.originX, g.originY + kShadow};
    cairo_glyph_path(cr, &shadow, 1);
    cairo_set_source_rgba(cr, 0.02, 0.04, 0.1, 0.55);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_glyph_path(cr, &one, 1);
    cairo_set_source_rgb(cr, 0.07, 0.09, 0.16);
    // The outline comes before the white fill, which then covers the inner half of the stroke and
    // keeps the letter at its full weight.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  }
  page.savePng(set, kPageName);

  // Kerning pairs from the font's own table, in page pixels.
  FT_Face face = freetypeFace(Face::SansBold);
  // Collected first because the line with their count has to stand before them.
  std::vector<std::string> kernings;
  if (FT_HAS_KERNING(face)) {
    for (const Glyph& a : glyphs) {
      for (const Glyph& b : glyphs) {
        FT_Vector delta{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(a.id)),
                       FT_Get_Char_Index(face, static_cast<FT_ULong>(b.id)), FT_KERNING_UNSCALED, &delta);
        // From font units to page pixels: -152 units at 2048 per em give -4.45, rounded to -4.
        // Pairs that round to 0 are left out.
        int amount =
            static_cast<int>(std::lround(static_cast<double>(delta.x) * kPixelSize / face->units_per_EM));
        if (amount != 0) {
          kernings.push_back("kerning first=" + std::to_string(a.id) + " second=" + std::to_string(b.id) +
                             " amount=" + std::to_string(amount));
        }
      }
    }
  }

  char line[256];
  std::string fnt;
  std::snprintf(line, sizeof line,
                "info face=\"DejaVu Sans Bold\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
                "smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d\n",
                kPixelSize, kPadding, kPadding, static_cast<int>(kOutline / 2));
  fnt += line;
  std::snprintf(line, sizeof line,
                "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
                "greenChnl=0 blueChnl=0\n",
                lineHeight, base, kPageWidth, kPageHeight);
  fnt += line;
  fnt += std::string("page id=0 file=\"") + kPageName + "\"\n";
  fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
  for (const Glyph& g : glyphs) {
    std::snprintf(
        line, sizeof line,
        "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n", g.id,
        g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
    fnt += line;
  }
  fnt += "kernings count=" + std::to_string(kernings.size()) + "\n";
  for (const std::string& k : kernings) fnt += k + "\n";
  set.add("font.fnt", Bytes(fnt.begin(), fnt.end()));
}

}  // namespace assetgen
