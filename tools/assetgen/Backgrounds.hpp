#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The felt board, the snowy night behind the menus, the popups' dimming overlay and the stage of
// the stand-in rewarded video.
void addBackgrounds(AssetSet& set);

}  // namespace assetgen
