#pragma once

namespace web {

// The canvas's backing store in device pixels for a surface of `cssWidth` x `cssHeight` CSS pixels at
// the device pixel ratio `ratio`: the surface at that ratio, made smaller (same shape, scaled as the
// browser stretches it) where it would pass what every browser still draws. Past those limits a
// canvas stays blank or one colour while the game goes on.
struct CanvasBacking {
  int width = 1;
  int height = 1;
  bool scaled = false;  // smaller than the surface at its ratio
};

// The most pixels a side and in all that a canvas is given: Chromium's side limit leaves room, and
// Safari draws nothing past 4096 x 4096 pixels in all (64 MiB of pixels).
inline constexpr int kMaxCanvasSide = 8192;
inline constexpr long long kMaxCanvasPixels = 4096LL * 4096LL;

CanvasBacking canvasBackingFor(int cssWidth, int cssHeight, double ratio);

}  // namespace web
