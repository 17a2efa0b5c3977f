#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The felt board, the snowy night behind the menus and the popups' dimming overlay.
void addBackgrounds(AssetSet& set);

}  // namespace assetgen
