#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The pictures of the stand-in rewarded video besides its stage (Backgrounds): the countdown's
// badges and the "+20 coins" banner it ends on. The clip itself is played by the game
// (platform/VideoClipOverlay), which also lays the board's own card pictures on the stage.
void addVideoClip(AssetSet& set);

}  // namespace assetgen
