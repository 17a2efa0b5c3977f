/*
 * Files generated assets under bare names without a slash; the two ways in differ only in the flag
 * that marks a picture.
 */
#include "tools/assetgen/AssetSet.hpp"

#include <cassert>
#include <utility>

namespace assetgen {

void AssetSet::add(const std::string& name, Bytes bytes) {
  assert(!name.empty() && name.find('/') == std::string::npos);
  // emplace leaves an existing entry as it is and reports false for a repeated name.
  bool inserted = files_.emplace(name, Asset{std::move(bytes), false}).second;
  assert(inserted && "every asset is made once");
  (void)inserted;
}

void AssetSet::addPicture(const std::string& name, Bytes bytes) {
  assert(!name.empty() && name.find('/') == std::string::npos);
  bool inserted = files_.emplace(name, Asset{std::move(bytes), true}).second;
  assert(inserted && "every asset is made once");
  (void)inserted;
}

}  // namespace assetgen
