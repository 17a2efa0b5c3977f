#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;
using Surface = std::shared_ptr<cairo_surface_t>;

// One generated file.
struct Asset {
  Bytes bytes;
  bool picture = false;
};

// Every file the generator makes, by name. The map keeps them sorted by name, which is the order
// the manifest lists and hashes them in.
class AssetSet {
 public:
  void add(const std::string& name, Bytes bytes);
  void addPicture(const std::string& name, Bytes bytes);

  const std::map<std::string, Asset>& files() const { return files_; }
  bool contains(const std::string& name) const { return files_.count(name) != 0; }

 private:
  std::map<std::string, Asset> files_;
};

}  // namespace assetgen
