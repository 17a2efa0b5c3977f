#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// Where the game's packaged assets were found, and every place looked at on the way.
struct AssetSearch {
  std::string folder;               // empty when none was found
  std::vector<std::string> looked;  // in the order looked at
};

// The name of the link to the build's asset folder that the build puts beside its program.
inline constexpr const char* kBuildTreeAssetLink = "assets";

// The packaged asset folder of a program in `programDir`: the installed one,
// `programDir`/`installedFromProgram` (the install's data folder relative to its program folder,
// so an installed game runs from any prefix and any folder); else the build tree's,
// `programDir`/assets. A folder counts when it holds the asset manifest. Nothing is looked for
// when `programDir` is empty (the program's own folder is unknown).
AssetSearch findAssetFolder(const std::string& programDir, std::string_view installedFromProgram);

// What the player is told when no folder was found: where the game looked, and what to do.
std::string assetsNotFoundMessage(const AssetSearch& search);

}  // namespace desktop
