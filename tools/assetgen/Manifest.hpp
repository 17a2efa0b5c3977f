#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/assetgen/AssetSet.hpp"

namespace assetgen {

inline constexpr const char* kManifestName = "manifest.txt";

// 64-bit FNV-1a, continuing from `hash` (start with kFnvOffset).
inline constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
std::uint64_t fnv1a(std::uint64_t hash, const std::uint8_t* data, size_t size);

// The folder's version: FNV-1a over every asset's name and then its bytes, assets in name order.
std::uint64_t assetVersion(const AssetSet& set);

// The manifest: "velmora-assets 1", "density N", "version <16 hex digits>", then "file <name>" for
// every asset in name order, each line ending in a line feed.
std::string manifestText(const AssetSet& set);

}  // namespace assetgen
