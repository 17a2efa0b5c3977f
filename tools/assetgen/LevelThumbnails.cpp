#include "tools/assetgen/LevelThumbnails.hpp"

namespace assetgen {

void addLevelThumbnails(AssetSet&) {}

}  // namespace assetgen
