/*
 * Builds paths on a cairo context, fills them with gradients, and paints blurred shapes and text.
 * The path helpers append to the current path and the gradient fills keep it, so a caller can
 * build one path, fill it and stroke it afterwards. Soft shapes go through a separate alpha mask
 * that is drawn, blurred and then painted in one colour. Text is measured first to find the pen
 * position, then painted in the order shadow, outline, fill, with blurred shadows taking the same
 * mask route.
 */
#include "tools/assetgen/Draw.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace assetgen {
namespace {

// One box-blur pass along rows (step 1) or columns (step = stride) of an 8-bit buffer.
void boxPass(std::vector<std::uint8_t>& data, int count, int length, size_t lineStep, size_t itemStep,
             int radius) {
  if (radius <= 0)
    return;
  // The pass writes its result into the same buffer, so each line is copied first; the window
  // still needs the original values behind it.
  std::vector<std::uint8_t> line(static_cast<size_t>(length));
  int window = 2 * radius + 1;
  for (int l = 0; l < count; ++l) {
    size_t base = static_cast<size_t>(l) * lineStep;
    for (int i = 0; i < length; ++i)
      line[static_cast<size_t>(i)] = data[base + static_cast<size_t>(i) * itemStep];
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
    for (int i = 0; i < length; ++i) {
      data[base + static_cast<size_t>(i) * itemStep] = static_cast<std::uint8_t>((sum + window / 2) / window);
      int out = i - radius, in = i + radius + 1;
      if (out >= 0)
        sum -= line[static_cast<size_t>(out)];
      if (in < length)
        sum += line[static_cast<size_t>(in)];
    }
  }
}

// Works in device pixels on an 8-bit alpha surface. cairo must be flushed before its memory is
// read and told afterwards that it changed. A radius below 1.5 rounds to zero per pass and leaves
// that direction sharp.
void blurA8(cairo_surface_t* surface, double radiusX, double radiusY) {
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> buffer(data, data + static_cast<size_t>(stride) * height);
  // Three box passes approach a Gaussian; each pass gets a third of the radius.
  int rx = std::max(0, static_cast<int>(std::lround(radiusX / 3.0)));
  int ry = std::max(0, static_cast<int>(std::lround(radiusY / 3.0)));
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(buffer, height, width, static_cast<size_t>(stride), 1, rx);
    boxPass(buffer, width, height, 1, static_cast<size_t>(stride), ry);
  }
  std::copy(buffer.begin(), buffer.end(), data);
  cairo_surface_mark_dirty(surface);
}

}  // namespace

// Alpha is blended too, and t is not clamped: values outside 0 to 1 extrapolate beyond the two
// colours.
Rgba mix(Rgba a, Rgba b, double t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Keeps alpha. A channel of 0.4 becomes 0.55 at amount 0.25 and 0.3 at -0.25.
Rgba shade(Rgba c, double amount) {
  Rgba target = amount > 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
  return mix(c, target, std::fabs(amount));
}

Rgba withAlpha(Rgba c, double alpha) {
  return Rgba{c.r, c.g, c.b, alpha};
}

void setColor(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The radius is capped at half the shorter side, so 100 x 20 with radius 14 gets 10 and becomes a
// pill. cairo joins the four arcs with straight lines.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Restoring the matrix does not undo the path, so a later stroke has an even width instead of one
// stretched with the ellipse. Neither radius may be zero, since cairo rejects such a scale.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    double angle = -M_PI / 2 + M_PI * i / points;
    double r = (i % 2 == 0) ? outer : inner;
    double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, const std::vector<Rgba>& stops) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
  for (size_t i = 0; i < stops.size(); ++i) {
    // Three stops sit at 0, 0.5 and 1; a single one is placed at 0 to avoid dividing by zero.
    double offset = stops.size() == 1 ? 0 : static_cast<double>(i) / (stops.size() - 1);
    cairo_pattern_add_color_stop_rgba(pattern, offset, stops[i].r, stops[i].g, stops[i].b, stops[i].a);
  }
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pattern);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer) {
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(pattern, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pattern);
}

void softShape(const Canvas& canvas, const std::function<void(cairo_t*)>& draw, Rgba color, double blur,
               double dx, double dy) {
  cairo_t* cr = canvas.cr();
  cairo_surface_t* mask =
      cairo_image_surface_create(CAIRO_FORMAT_A8, canvas.pixelWidth(), canvas.pixelHeight());
  cairo_t* mcr = cairo_create(mask);
  // The mask takes over the canvas's matrix, so `draw` can use the same coordinates on both; the
  // offset is added on top and is therefore in design units.
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_set_matrix(mcr, &matrix);
  cairo_translate(mcr, dx, dy);
  cairo_new_path(mcr);
  cairo_set_source_rgba(mcr, 0, 0, 0, 1);
  draw(mcr);
  cairo_destroy(mcr);
  double bx = blur, by = blur;
  cairo_user_to_device_distance(cr, &bx, &by);
  blurA8(mask, std::fabs(bx), std::fabs(by));
  cairo_save(cr);
  // The mask is already in device pixels, so the canvas's matrix must not apply to it a second
  // time.
  cairo_identity_matrix(cr);
  setColor(cr, color);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

TextBox measureText(cairo_t* cr, const std::string& text, Face face, double size) {
  cairo_save(cr);
  useFont(cr, face, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_restore(cr);
  return TextBox{e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance};
}

// Unhinted text grows in proportion to its size, so one measurement is enough: 200 wide at size 40
// with a limit of 150 gives 30.
double fitSize(cairo_t* cr, const std::string& text, Face face, double size, double maxWidth) {
  TextBox box = measureText(cr, text, face, size);
  double width = std::max(box.width, box.advance);
  return width > maxWidth ? size * maxWidth / width : size;
}

namespace {

void paintText(const Canvas& canvas, const std::string& text, double penX, double baseline,
               const TextStyle& style) {
  cairo_t* cr = canvas.cr();
  cairo_save(cr);
  useFont(cr, style.face, style.size);
  if (style.shadow.a > 0) {
    if (style.shadowBlur > 0) {
      softShape(
          canvas,
          [&](cairo_t* m) {
            // The mask has its own context, which does not inherit the font selected on the
            // canvas.
            useFont(m, style.face, style.size);
            cairo_move_to(m, penX, baseline);
            cairo_text_path(m, text.c_str());
            if (style.outlineWidth > 0) {
              cairo_set_line_width(m, style.outlineWidth);
              cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
              cairo_stroke_preserve(m);
            }
            cairo_fill(m);
          },
          style.shadow, style.shadowBlur, 0, style.shadowDy);
    } else {
      cairo_move_to(cr, penX, baseline + style.shadowDy);
      cairo_text_path(cr, text.c_str());
      setColor(cr, style.shadow);
      if (style.outlineWidth > 0) {
        cairo_set_line_width(cr, style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
      }
      cairo_fill(cr);
    }
  }
  cairo_new_path(cr);
  cairo_move_to(cr, penX, baseline);
  cairo_text_path(cr, text.c_str());
  if (style.outline.a > 0 && style.outlineWidth > 0) {
    setColor(cr, style.outline);
    cairo_set_line_width(cr, style.outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

// The bearings shift the pen: ink that starts at 1 and is 20 wide, centred on 100, puts the pen at
// 89, so the ink spans 90 to 110.
void drawTextCentered(const Canvas& canvas, const std::string& text, double cx, double cy,
                      const TextStyle& style) {
  TextBox box = measureText(canvas.cr(), text, style.face, style.size);
  paintText(canvas, text, cx - box.x - box.width / 2, cy - box.y - box.height / 2, style);
}

void drawTextLine(const Canvas& canvas, const std::string& text, double x, double baseline,
                  const TextStyle& style, Align align) {
  TextBox box = measureText(canvas.cr(), text, style.face, style.size);
  // Alignment goes by the advance, not the ink, so the natural space beside the outer letters is
  // kept.
  double penX = align == Align::Left ? x : align == Align::Center ? x - box.advance / 2 : x - box.advance;
  paintText(canvas, text, penX, baseline, style);
}

// Words are added until the next would pass the limit. A single word wider than the limit gets its
// own line unbroken, runs of whitespace and line breaks collapse to one space, and empty text
// gives no lines.
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text, Face face, double size,
                                  double maxWidth) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && measureText(cr, candidate, face, size).advance > maxWidth) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

// Each call moves the state one step, so one seed gives one sequence and an extra call shifts all
// later values.
std::uint64_t Noise::next() {
  // splitmix64: small, fast and the same everywhere.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double Noise::uniform() {
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so 1
  // is never reached.
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace assetgen
