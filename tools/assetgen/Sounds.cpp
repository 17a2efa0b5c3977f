#include "tools/assetgen/Sounds.hpp"

namespace assetgen {

void addSounds(AssetSet&) {}

}  // namespace assetgen
