#pragma once

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Draw.hpp"

// The card's outline, shared by the faces, the blocked-card shading and the glows.
namespace assetgen {

// The picture: a 54 x 84 face with a 6-unit thickness on its left and bottom (design units).
inline constexpr double kCardWidth = 60;
inline constexpr double kCardHeight = 90;
inline constexpr double kCardEdgeX = 6;
inline constexpr double kCardEdgeY = 6;
inline constexpr double kCardFaceX = kCardEdgeX;
inline constexpr double kCardFaceWidth = kCardWidth - kCardEdgeX;
inline constexpr double kCardFaceHeight = kCardHeight - kCardEdgeY;
inline constexpr double kCardRadius = 3.6;

// The pick and hint glows: a little larger than a card, centred on it.
inline constexpr double kGlowWidth = 80;
inline constexpr double kGlowHeight = 110;

// The thickness and the blank ivory face, with the card's top left corner at the origin.
void drawCardBody(const Canvas& canvas);

// Paints the card's whole outline (face and thickness) at (ox, oy), grown by `grow` and softened by
// `blur` (design units), once, in `colour`.
void paintCardSilhouette(const Canvas& canvas, double ox, double oy, double grow, double blur, Rgba colour);

}  // namespace assetgen
