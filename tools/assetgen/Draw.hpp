#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Fonts.hpp"

// Small drawing vocabulary shared by every picture: colours, paths, gradients, soft shadows, text.
namespace assetgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba hex(std::uint32_t rgb, double alpha = 1.0) {
  return Rgba{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}
Rgba mix(Rgba a, Rgba b, double t);
// Towards white for amount > 0, towards black for amount < 0.
Rgba shade(Rgba c, double amount);
Rgba withAlpha(Rgba c, double alpha);

void setColor(cairo_t* cr, Rgba c);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void circlePath(cairo_t* cr, double cx, double cy, double r);
// A star with `points` tips, the first pointing up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points);

// Fills the current path with a top-to-bottom gradient through `stops` (evenly spaced), keeping the path.
void fillVertical(cairo_t* cr, double y0, double y1, const std::vector<Rgba>& stops);
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer);

// Paints, in `color`, a blurred copy of whatever `draw` paints (fills or strokes) on a mask whose
// source is already set, offset by (dx, dy). The blur radius is in design units; 0 keeps it sharp,
// which is how overlapping shapes are painted once as their union.
void softShape(const Canvas& canvas, const std::function<void(cairo_t*)>& draw, Rgba color, double blur,
               double dx = 0, double dy = 0);

struct TextStyle {
  Face face = Face::SansBold;
  double size = 20;
  Rgba fill{1, 1, 1, 1};
  Rgba outline{0, 0, 0, 0};
  double outlineWidth = 0;  // full stroke width; half of it shows outside the glyphs
  Rgba shadow{0, 0, 0, 0};
  double shadowDy = 0;
  double shadowBlur = 0;  // needs a canvas (drawTextCentered on a Canvas)
};

struct TextBox {
  double x = 0, y = 0, width = 0, height = 0;  // ink box relative to the pen at the baseline
  double advance = 0;
};

TextBox measureText(cairo_t* cr, const std::string& text, Face face, double size);
// The largest size up to `size` at which `text` is at most `maxWidth` wide.
double fitSize(cairo_t* cr, const std::string& text, Face face, double size, double maxWidth);

enum class Align { Left, Center, Right };

// Text with its ink box centred on (cx, cy).
void drawTextCentered(const Canvas& canvas, const std::string& text, double cx, double cy,
                      const TextStyle& style);
// Text on a baseline, aligned at x.
void drawTextLine(const Canvas& canvas, const std::string& text, double x, double baseline,
                  const TextStyle& style, Align align = Align::Left);
// Breaks `text` into lines at most `maxWidth` wide.
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, Face face, double size,
                                  double maxWidth);

// A small deterministic generator for textures and scattered decorations.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();  // [0, 1)
  double range(double low, double high) { return low + (high - low) * uniform(); }

 private:
  std::uint64_t state_;
};

}  // namespace assetgen
