#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The bitmap font: printable ASCII, white with a dark outline, as a BMFont text file and its page.
void addBitmapFont(AssetSet& set);

}  // namespace assetgen
