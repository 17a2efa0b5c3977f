#include "tools/assetgen/Buttons.hpp"

namespace assetgen {

void addButtons(AssetSet&) {}

}  // namespace assetgen
