#pragma once

#include <string>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// Draws the game's screens from the generated files, at the positions, scales and 0.8 squeeze the
// game uses, into `folder` as PNGs of the desktop's 1280 x 768 window: the title, the level select,
// level 1 in arcade mode, level 44 in timer mode and each popup over a board. A look at the assets
// as a player sees them, before the game itself can take screenshots. Returns false after logging
// on a write error.
bool writeScenePreviews(const AssetSet& set, const std::string& folder);

}  // namespace assetgen
