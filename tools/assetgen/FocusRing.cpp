#include "tools/assetgen/FocusRing.hpp"

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"

namespace assetgen {

void addFocusRing(AssetSet& set) {
  // A magenta band between two near-black ones: the dark edges show on the ivory tiles, the bright
  // band on the night-sky screens, and the colour is neither the gold of a pick nor the blue of a
  // hint.
  constexpr double kSize = 96.0;
  constexpr double kRadius = 14.0;
  Canvas canvas(kSize, kSize);
  cairo_t* cr = canvas.cr();
  struct Band {
    double inset;
    double width;
    Rgba colour;
  };
  const Band bands[] = {{4.0, 8.0, hex(0x0b0f1a)}, {4.0, 4.5, hex(0xff2e88)}};
  for (const Band& band : bands) {
    roundedRect(cr, band.inset, band.inset, kSize - 2 * band.inset, kSize - 2 * band.inset, kRadius);
    cairo_set_line_width(cr, band.width);
    setColor(cr, band.colour);
    cairo_stroke(cr);
  }
  canvas.savePng(set, "focus_ring.png");
}

}  // namespace assetgen
