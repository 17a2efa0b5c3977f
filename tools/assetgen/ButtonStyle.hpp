#pragma once

#include <functional>
#include <string>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"

// The shared look of every button and badge: a glossy coloured body inside a white rim, and a white
// symbol with a soft shadow.
namespace assetgen {

// Draws a symbol in a box from -1 to 1 on both axes (y down), with the current source.
using Symbol = std::function<void(cairo_t*)>;

// A round button filling the canvas (a square one).
void drawRoundButton(const Canvas& canvas, Rgba colour, const Symbol& symbol, double symbolScale = 0.5);

// The same, centred at (cx, cy) with radius r, on a larger picture.
void drawRoundButtonAt(const Canvas& canvas, double cx, double cy, double r, Rgba colour,
                       const Symbol& symbol, double symbolScale = 0.5);

// A pill-shaped body filling the canvas, without content.
void drawPillBody(const Canvas& canvas, Rgba colour);

// Paints `symbol` in white with its soft shadow, centred at (cx, cy), `size` design units from its
// centre to the edge of its box.
void paintSymbol(const Canvas& canvas, const Symbol& symbol, double cx, double cy, double size,
                 Rgba colour = Rgba{1, 1, 1, 1});

// Gold coin of radius r centred at (cx, cy), with an embossed mark.
void drawCoin(const Canvas& canvas, double cx, double cy, double r);

// Symbols shared by several pictures.
namespace symbols {
void play(cairo_t* cr);
void pause(cairo_t* cr);
void shuffle(cairo_t* cr);
void question(cairo_t* cr);
void bulb(cairo_t* cr);
void levelGrid(cairo_t* cr);
void dots(cairo_t* cr);
void star(cairo_t* cr);
void note(cairo_t* cr);
void speaker(cairo_t* cr);
void speakerWaves(cairo_t* cr);
void cross(cairo_t* cr);
void slash(cairo_t* cr);
void arrowRight(cairo_t* cr);
void arrowLeft(cairo_t* cr);
void home(cairo_t* cr);
void retry(cairo_t* cr);
void share(cairo_t* cr);
void close(cairo_t* cr);
void clock(cairo_t* cr);
void infinity(cairo_t* cr);
void check(cairo_t* cr);
void film(cairo_t* cr);
}  // namespace symbols

}  // namespace assetgen
