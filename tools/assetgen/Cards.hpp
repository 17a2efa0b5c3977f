#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The 42 card faces, the blocked-card shading and the pick and hint glows.
void addCards(AssetSet& set);

}  // namespace assetgen
