#pragma once

#include <string>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// Makes every asset of the game in memory. The same bytes every run.
AssetSet generateAssets();

// Writes the assets and their manifest into `folder` (created if missing) and removes files of
// ours that the set no longer holds. Returns false, after logging the file and the reason, when a
// file cannot be written.
bool writeAssets(const AssetSet& set, const std::string& folder);

}  // namespace assetgen
