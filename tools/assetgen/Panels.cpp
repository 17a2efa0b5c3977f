#include "tools/assetgen/Panels.hpp"

namespace assetgen {

void addPanels(AssetSet&) {}

}  // namespace assetgen
