#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The 68 level buttons, each with its number and a drawing of the level's layout.
void addLevelThumbnails(AssetSet& set);

}  // namespace assetgen
