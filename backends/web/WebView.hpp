#pragma once

// The page side of the web view (velmora_view.js), as C functions.
extern "C" {
// Writes left, top, width and height, in CSS pixels, of the part of the page the game may use.
void velmoraViewArea(double* area);
void velmoraPlaceSurface(int x, int y, int width, int height, int pixelWidth, int pixelHeight, int areaTop,
                         int portrait);
// From now on velmoraViewChanged runs whenever the page's room may have changed.
void velmoraViewWatch();
}
