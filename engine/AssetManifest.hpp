#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What an asset folder declares about itself in its "manifest.txt":
//   velmora-assets 1
//   density 2
//   version 0123456789abcdef
//   file card_0.png
//   ...
struct AssetManifest {
  int density = 1;                 // pixels per design unit of every picture in the folder
  std::string version;             // 16 hexadecimal digits; changes whenever any asset changes
  std::vector<std::string> files;  // plain file names, no folders
};

inline constexpr const char* kAssetManifestName = "manifest.txt";

// Parses manifest text. A malformed line rejects the whole manifest: returns nullopt and, when
// `error` is given, stores "line N: what is wrong" in it.
std::optional<AssetManifest> parseAssetManifest(std::string_view text, std::string* error);

// A plain file name that stays inside its folder: not empty, no '/', '\\', "..", no leading '.',
// no control characters and no surrounding spaces.
bool isPlainAssetName(std::string_view name);

}  // namespace engine
