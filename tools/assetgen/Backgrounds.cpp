#include "tools/assetgen/Backgrounds.hpp"

namespace assetgen {

void addBackgrounds(AssetSet&) {}

}  // namespace assetgen
