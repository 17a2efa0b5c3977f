#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// Every sound effect and the background music, synthesised and encoded as MP3.
void addSounds(AssetSet& set);

}  // namespace assetgen
