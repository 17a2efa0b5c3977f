#include "tools/assetgen/Icons.hpp"

namespace assetgen {

void addIcons(AssetSet&) {}

}  // namespace assetgen
