#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The four popup panels: paused, level complete, help and coins.
void addPanels(AssetSet& set);

}  // namespace assetgen
