#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The application icon: "icon_N.png" at every size a desktop's icon theme and a web app manifest
// ask for (16 to 512 pixels), "icon_maskable_N.png" for launchers that cut their own shape out of
// it, and "icon.svg", the same drawing as vectors.
void addAppIcons(AssetSet& set);

// The square sizes of "icon_N.png", in pixels.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};
inline constexpr int kMaskableIconSizes[] = {192, 512};

}  // namespace assetgen
