/*
 * Reads the manifest text of an asset folder strictly by position: header, density, version, then
 * file lines up to the end. The text is first cut into views, and each line is split at its first
 * space into a keyword and its value. The first mismatch stores a numbered message through fail()
 * and gives up, so a caller gets a complete manifest or none.
 */
#include "engine/AssetManifest.hpp"

#include <charconv>

namespace engine {
namespace {

constexpr int kMaxDensity = 16;
constexpr size_t kVersionDigits = 16;

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool fail(std::string* error, size_t lineNumber, const std::string& reason) {
  if (error != nullptr) {
    *error = "line " + std::to_string(lineNumber) + ": " + reason;
  }
  return false;
}

// Splits "word rest" at the first space; returns false when there is no space.
bool splitWord(std::string_view line, std::string_view& word, std::string_view& rest) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) {
    return false;
  }
  // Only one space is consumed: "file  a.png" leaves " a.png" as the rest, which
  // isPlainAssetName() then refuses for its leading space.
  word = line.substr(0, space);
  rest = line.substr(space + 1);
  return true;
}

}  // namespace

bool isPlainAssetName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.front() == ' ' || name.back() == ' ') {
    return false;
  }
  // Two dots are refused anywhere, so "a..b.png" fails as well.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos) {
    return false;
  }
  for (const char c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters, refusing UTF-8 names.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return false;
    }
  }
  return true;
}

std::optional<AssetManifest> parseAssetManifest(std::string_view text, std::string* error) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A final newline adds no empty line, but a blank line in between is kept and rejected later.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  if (lines.empty() || lines[0] != "velmora-assets 1") {
    fail(error, 1, "expected the header \"velmora-assets 1\"");
    return std::nullopt;
  }

  AssetManifest manifest;
  std::string_view word;
  std::string_view rest;

  if (lines.size() < 2 || !splitWord(lines[1], word, rest) || word != "density") {
    fail(error, 2, "expected \"density N\"");
    return std::nullopt;
  }
  const auto [densityEnd, densityError] =
      std::from_chars(rest.data(), rest.data() + rest.size(), manifest.density);
  // The end check refuses leftovers: "2x" parses as 2 but stops before the x.
  if (densityError != std::errc{} || densityEnd != rest.data() + rest.size() || manifest.density < 1 ||
      manifest.density > kMaxDensity) {
    fail(error, 2, "density must be a whole number from 1 to " + std::to_string(kMaxDensity));
    return std::nullopt;
  }

  if (lines.size() < 3 || !splitWord(lines[2], word, rest) || word != "version") {
    fail(error, 3, "expected \"version <16 hexadecimal digits>\"");
    return std::nullopt;
  }
  if (rest.size() != kVersionDigits) {
    fail(error, 3, "version must be 16 hexadecimal digits");
    return std::nullopt;
  }
  for (const char c : rest) {
    if (!isHexDigit(c)) {
      fail(error, 3, "version must be 16 hexadecimal digits");
      return std::nullopt;
    }
  }
  manifest.version = std::string(rest);

  for (size_t i = 3; i < lines.size(); ++i) {
    const size_t lineNumber = i + 1;
    if (!splitWord(lines[i], word, rest) || word != "file") {
      fail(error, lineNumber, "expected \"file <name>\"");
      return std::nullopt;
    }
    if (!isPlainAssetName(rest)) {
      fail(error, lineNumber, "\"" + std::string(rest) + "\" is not a plain file name");
      return std::nullopt;
    }
    manifest.files.emplace_back(rest);
  }
  return manifest;
}

}  // namespace engine
