#include "tools/assetgen/AppIcon.hpp"

#include <cairo-svg.h>

#include <functional>
#include <map>
#include <regex>
#include <string>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/Palette.hpp"

namespace assetgen {
namespace {

using namespace palette;

// The icon's one drawing on a square canvas, for a picture or a vector file.
struct IconStyle {
  // Launchers that mask the icon need the felt to reach every edge and the tiles to stay inside
  // the circle of 40 % of the side around the centre that every mask keeps.
  bool maskable = false;
  // A vector file has no pixels to blur: its shadows are a few translucent steps instead.
  bool vector = false;
};

constexpr double kMaskableContentScale = 0.74;

void shadow(const Canvas& canvas, const IconStyle& style, const std::function<void(cairo_t*)>& shape,
            Rgba color, double blur) {
  if (!style.vector) {
    softShape(canvas, shape, color, blur);
    return;
  }
  // The same shape filled a few times, faint and shifted a little further each time, so the edge
  // fades out as a blur would.
  cairo_t* cr = canvas.cr();
  constexpr int kSteps = 3;
  for (int step = 0; step < kSteps; ++step) {
    cairo_save(cr);
    cairo_translate(cr, -blur * step / 2, blur * step / 2);
    cairo_new_path(cr);
    setColor(cr, withAlpha(color, color.a / kSteps));
    shape(cr);
    cairo_restore(cr);
  }
}

void drawIcon(const Canvas& canvas, const IconStyle& style) {
  cairo_t* cr = canvas.cr();
  const double s = canvas.width();
  if (style.maskable) {
    cairo_rectangle(cr, 0, 0, s, s);
  } else {
    roundedRect(cr, 0, 0, s, s, s * 0.2);
  }
  cairo_pattern_t* felt =
      cairo_pattern_create_radial(s * 0.45, s * 0.4, s * 0.05, s * 0.5, s * 0.5, s * 0.75);
  cairo_pattern_add_color_stop_rgb(felt, 0, kFeltLight.r, kFeltLight.g, kFeltLight.b);
  cairo_pattern_add_color_stop_rgb(felt, 1, kFeltDark.r, kFeltDark.g, kFeltDark.b);
  cairo_set_source(cr, felt);
  cairo_fill(cr);
  cairo_pattern_destroy(felt);
  if (!style.maskable) {
    roundedRect(cr, s * 0.035, s * 0.035, s * 0.93, s * 0.93, s * 0.18);
    setColor(cr, withAlpha(kGold, 0.7));
    cairo_set_line_width(cr, s * 0.012);
    cairo_stroke(cr);
  }

  cairo_save(cr);
  if (style.maskable) {
    cairo_translate(cr, s / 2, s / 2);
    cairo_scale(cr, kMaskableContentScale, kMaskableContentScale);
    cairo_translate(cr, -s / 2, -s / 2);
  }
  auto tile = [&](double x, double y, double w, double h, double angle, const char* glyph, Rgba ink) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    double e = w * 0.1;
    shadow(
        canvas, style,
        [&](cairo_t* m) {
          roundedRect(m, -w / 2 - e, -h / 2 + e * 1.4, w + e, h + e, w * 0.12);
          cairo_fill(m);
        },
        hex(0x000000, 0.45), w * 0.06);
    for (double t = e; t > 0; t -= e / 8) {
      roundedRect(cr, -w / 2 - t, -h / 2 + t, w, h, w * 0.1);
      setColor(cr, t > e * 0.55 ? kJade : kIvorySide);
      cairo_fill(cr);
    }
    roundedRect(cr, -w / 2, -h / 2, w, h, w * 0.1);
    fillVertical(cr, -h / 2, h / 2, {kIvoryTop, kIvoryBottom});
    cairo_new_path(cr);
    TextStyle text;
    text.face = Face::Cjk;
    text.size = h * 0.62;
    text.fill = ink;
    text.outline = ink;
    text.outlineWidth = h * 0.025;
    drawTextCentered(canvas, glyph, 0, 0, text);
    cairo_restore(cr);
  };
  tile(s * 0.62, s * 0.44, s * 0.34, s * 0.48, 0.16, "發", kGreen);
  tile(s * 0.42, s * 0.54, s * 0.38, s * 0.54, -0.1, "中", kRed);
  cairo_restore(cr);
}

void pictureIcon(AssetSet& set, const std::string& name, int pixels, const IconStyle& style) {
  const double design = static_cast<double>(pixels) / kDensity;
  Canvas canvas(design, design);
  drawIcon(canvas, style);
  canvas.savePng(set, name);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<Bytes*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo names each surface of an SVG document by a counter shared by the whole process, so the
// same icon drawn after other pictures would get other names: number them as they appear instead.
Bytes numberSurfacesInOrder(const Bytes& svg) {
  static const std::regex kSurfaceName("surface[0-9]+");
  const std::string text(svg.begin(), svg.end());
  std::map<std::string, std::string> renamed;
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), kSurfaceName), end; it != end; ++it) {
    auto [name, added] = renamed.try_emplace(it->str(), "surface" + std::to_string(renamed.size() + 1));
    out.append(last, (*it)[0].first).append(name->second);
    last = (*it)[0].second;
  }
  out.append(last, text.cend());
  return Bytes(out.begin(), out.end());
}

// The icon as an SVG document of 512 x 512 pixels.
void vectorIcon(AssetSet& set) {
  constexpr double kPixels = 512;
  Bytes bytes;
  cairo_surface_t* svg = cairo_svg_surface_create_for_stream(appendBytes, &bytes, kPixels, kPixels);
  cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
  {
    Canvas canvas(Surface(svg, cairo_surface_destroy), kPixels / kDensity, kPixels / kDensity);
    drawIcon(canvas, IconStyle{.maskable = false, .vector = true});
    cairo_surface_finish(canvas.surface().get());
  }
  set.add("icon.svg", numberSurfacesInOrder(bytes));
}

}  // namespace

void addAppIcons(AssetSet& set) {
  for (const int pixels : kAppIconSizes) {
    pictureIcon(set, "icon_" + std::to_string(pixels) + ".png", pixels, {});
  }
  for (const int pixels : kMaskableIconSizes) {
    pictureIcon(set, "icon_maskable_" + std::to_string(pixels) + ".png", pixels, {.maskable = true});
  }
  vectorIcon(set);
}

}  // namespace assetgen
