#include "tools/assetgen/CardShape.hpp"

#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

constexpr double kStep = 0.5;

// The card is the face rectangle swept down and to the left through its thickness.
void sweptFace(cairo_t* cr, double ox, double oy, double t) {
  roundedRect(cr, ox + kCardFaceX - t * kCardEdgeX / kCardEdgeY, oy + t, kCardFaceWidth, kCardFaceHeight,
              kCardRadius);
}

}  // namespace

void drawCardBody(const Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  // A thin dark rim around the whole outline keeps the card crisp on the felt.
  for (double t = 0; t <= kCardEdgeY + 1e-9; t += kStep) sweptFace(cr, 0, 0, t);
  setColor(cr, kTileOutline);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // The thickness: ivory near the face, then the jade back, darker towards the bottom.
  for (double t = kCardEdgeY; t > 1e-9; t -= kStep) {
    double k = t / kCardEdgeY;
    Rgba colour =
        k > 0.55 ? mix(kJade, kJadeDark, (k - 0.55) / 0.45) : mix(kIvorySide, kIvorySideDark, k / 0.55);
    sweptFace(cr, 0, 0, t);
    setColor(cr, colour);
    cairo_fill(cr);
  }
  // A light seam where ivory meets jade.
  sweptFace(cr, 0, 0, kCardEdgeY * 0.55);
  setColor(cr, withAlpha(kIvoryTop, 0.35));
  cairo_set_line_width(cr, 0.4);
  cairo_stroke(cr);
  // The face, lit from the top left.
  sweptFace(cr, 0, 0, 0);
  fillVertical(cr, 0, kCardFaceHeight, {kIvoryTop, kIvoryBottom});
  cairo_new_path(cr);
  roundedRect(cr, kCardFaceX + 0.7, 0.7, kCardFaceWidth - 1.4, kCardFaceHeight - 1.4, kCardRadius - 0.6);
  cairo_set_line_width(cr, 0.9);
  cairo_pattern_t* bevel =
      cairo_pattern_create_linear(kCardFaceX, 0, kCardFaceX + kCardFaceWidth, kCardFaceHeight);
  cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(bevel, 1, 0.55, 0.45, 0.25, 0.35);
  cairo_set_source(cr, bevel);
  cairo_stroke(cr);
  cairo_pattern_destroy(bevel);
}

void paintCardSilhouette(const Canvas& canvas, double ox, double oy, double grow, double blur, Rgba colour) {
  softShape(
      canvas,
      [&](cairo_t* cr) {
        for (double t = 0; t <= kCardEdgeY + 1e-9; t += kStep) sweptFace(cr, ox, oy, t);
        if (grow > 0) {
          cairo_set_line_width(cr, 2 * grow);
          cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
          cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
      },
      colour, blur);
}

}  // namespace assetgen
