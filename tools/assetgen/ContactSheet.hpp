#pragma once

#include <string>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// One PNG with every picture of the set and its name under it, each drawn as the game shows it on a
// 1280 x 768 window (one pixel per design unit). Only names starting with `prefix` when one is given, and
// magnified by `zoom` for a closer look. Returns false after logging when the file cannot be written.
bool writeContactSheet(const AssetSet& set, const std::string& file, const std::string& prefix = "",
                       double zoom = 1.0);

}  // namespace assetgen
