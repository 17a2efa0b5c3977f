#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reading the asset folder the build made, for the tests.
namespace assetfolder {

inline std::string dir() {
  return VELMORA_ASSET_DIR;
}

inline std::optional<std::vector<std::uint8_t>> read(const std::string& name) {
  std::ifstream in(dir() + "/" + name, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string readText(const std::string& name) {
  auto bytes = read(name);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Width and height in pixels from a PNG header, or nothing when the bytes are no PNG.
inline std::optional<std::pair<int, int>> pngSize(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
    return std::nullopt;
  auto be32 = [&](size_t at) {
    return static_cast<int>((std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                            (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3]);
  };
  return std::pair{be32(16), be32(20)};
}

}  // namespace assetfolder
