#pragma once

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

// The title logo and the word pictures: the level-select title and the timer-mode title.
void addTitles(AssetSet& set);

}  // namespace assetgen
