#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// Every round button of the heads-up display, the menus and the popups.
void addButtons(AssetSet& set);

}  // namespace assetgen
