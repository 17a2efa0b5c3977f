#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The keyboard focus ring, in a small and a large size: a rounded frame the game stretches around
// the focused card or button.
void addFocusRing(AssetSet& set);

}  // namespace assetgen
