#include "tools/assetgen/Titles.hpp"

namespace assetgen {

void addTitles(AssetSet&) {}

}  // namespace assetgen
