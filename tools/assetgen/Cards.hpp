#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The 42 card faces, the blocked-card shading and the pick and hint glows.
void addCards(AssetSet& set);

// Draws card `face` (0..41) with its top left corner at the origin of the current drawing space, in
// the card's own design units (kCardWidth x kCardHeight); for pictures that show cards.
class Canvas;
void drawCard(const Canvas& canvas, int face);

}  // namespace assetgen
