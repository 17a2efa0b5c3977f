#include "tools/assetgen/FocusRing.hpp"

#include <string>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"

namespace assetgen {

namespace {

// One ring `size` units square, its bands as wide at every size.
void drawRing(AssetSet& set, double size, const std::string& name) {
  constexpr double kRadius = 14.0;
  Canvas canvas(size, size);
  cairo_t* cr = canvas.cr();
  struct Band {
    double inset;
    double width;
    Rgba colour;
  };
  const Band bands[] = {{4.0, 8.0, hex(0x0b0f1a)}, {4.0, 4.5, hex(0xff2e88)}};
  for (const Band& band : bands) {
    roundedRect(cr, band.inset, band.inset, size - 2 * band.inset, size - 2 * band.inset, kRadius);
    cairo_set_line_width(cr, band.width);
    setColor(cr, band.colour);
    cairo_stroke(cr);
  }
  canvas.savePng(set, name);
}

}  // namespace

void addFocusRing(AssetSet& set) {
  // A magenta band between two near-black ones: the dark edges show on the ivory tiles, the bright
  // band on the night-sky screens, and the colour is neither the gold of a pick nor the blue of a
  // hint. The game stretches the ring whose size is nearest the element's, so the bands keep
  // about their width on a card, a round button and a level picture.
  drawRing(set, 96.0, "focus_ring.png");
  drawRing(set, 320.0, "focus_ring_large.png");
}

}  // namespace assetgen
