// Feeds arbitrary text to the bitmap-font reader. A font it accepts must be one the label code can
// use without further checks: every glyph on a declared page, no negative picture sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/BitmapFontData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto font = engine::parseBitmapFont(text, &error);
  if (!font) {
    if (error.empty()) {
      std::abort();  // a rejected font must say why
    }
    return 0;
  }
  for (const auto& [id, glyph] : font->glyphs) {
    if (glyph.id != id || glyph.page < 0 || static_cast<std::size_t>(glyph.page) >= font->pages.size() ||
        glyph.width < 0 || glyph.height < 0) {
      std::abort();
    }
    (void)font->kerning(id, id);
  }
  return 0;
}
