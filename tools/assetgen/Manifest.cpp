/*
 * Sums up an asset set as text that ends in a list of its files. manifestText asks assetVersion
 * for the version, which carries one running hash through fnv1a over the names and contents, so a
 * changed byte or name shows in it.
 */
#include "tools/assetgen/Manifest.hpp"

#include <cstdio>

#include "tools/assetgen/Canvas.hpp"

namespace assetgen {

std::uint64_t fnv1a(std::uint64_t hash, const std::uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    // Unsigned overflow wraps modulo 2^64, as FNV needs.
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::uint64_t assetVersion(const AssetSet& set) {
  std::uint64_t hash = kFnvOffset;
  for (const auto& [name, asset] : set.files()) {
    hash = fnv1a(hash, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    hash = fnv1a(hash, asset.bytes.data(), asset.bytes.size());
  }
  return hash;
}

std::string manifestText(const AssetSet& set) {
  // Sixteen digits, padded with leading zeros, and the closing null.
  char version[17];
  std::snprintf(version, sizeof version, "%016llx", static_cast<unsigned long long>(assetVersion(set)));
  std::string text = "velmora-assets 1\n";
  text += "density " + std::to_string(kDensity) + "\n";
  text += std::string("version ") + version + "\n";
  for (const auto& entry : set.files()) text += "file " + entry.first + "\n";
  return text;
}

}  // namespace assetgen
