#include "tools/assetgen/BitmapFont.hpp"

namespace assetgen {

void addBitmapFont(AssetSet&) {}

}  // namespace assetgen
