#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The coin and timer badges and the application icon.
void addIcons(AssetSet& set);

}  // namespace assetgen
