#include "tools/assetgen/AssetSet.hpp"

#include <cassert>
#include <utility>

namespace assetgen {

void AssetSet::add(const std::string& name, Bytes bytes) { addPicture(name, std::move(bytes), nullptr, 1.0); }

void AssetSet::addPicture(const std::string& name, Bytes bytes, Surface picture, double stretch) {
  assert(!name.empty() && name.find('/') == std::string::npos);
  bool inserted = files_.emplace(name, Asset{std::move(bytes), std::move(picture), stretch}).second;
  assert(inserted && "every asset is made once");
  (void)inserted;
}

}  // namespace assetgen
