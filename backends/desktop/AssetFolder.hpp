#pragma once

#include <string>

namespace desktop {

// The packaged asset folder to use: the one named on the command line; else the installed one,
// `programDir`/../share/velmora/assets, when it exists (so an installed game runs from any folder);
// else `builtIn`, the build tree's folder. Empty when none is known.
std::string findAssetFolder(const std::string& fromCommandLine, const std::string& programDir,
                            const std::string& builtIn);

}  // namespace desktop
