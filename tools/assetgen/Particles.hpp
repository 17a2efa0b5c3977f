#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The three particle descriptions and their textures.
void addParticles(AssetSet& set);

}  // namespace assetgen
