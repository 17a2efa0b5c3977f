#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/BitmapFontData.hpp"

namespace engine {

// Loads bitmap fonts by file name through FileUtils and keeps each one after its first load.
class BitmapFontCache {
 public:
  static BitmapFontCache& getInstance();
  static void resetInstance();

  // The font of that file, or nullptr when it is missing or broken (logged once with the file
  // name and the reason). Page names come back relative to the font's own folder, so
  // "fonts/font.fnt" with page "font_0.png" gives "fonts/font_0.png".
  std::shared_ptr<const BitmapFontData> load(const std::string& fileName);

  void removeAll() { fonts_.clear(); }

 private:
  BitmapFontCache() = default;

  std::map<std::string, std::shared_ptr<const BitmapFontData>, std::less<>> fonts_;
};

}  // namespace engine
