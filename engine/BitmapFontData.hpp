#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One character of a bitmap font: where it sits on its page picture and how it is placed.
struct BitmapGlyph {
  std::uint32_t id = 0;  // the Unicode code point
  int x = 0;             // source rectangle on the page, in pixels, origin top left
  int y = 0;
  int width = 0;
  int height = 0;
  int xoffset = 0;  // from the pen position to the picture's left edge
  int yoffset = 0;  // from the line's top to the picture's top edge
  int xadvance = 0;
  int page = 0;
};

// A bitmap font as the text BMFont format describes it (info, common, page, chars, char,
// kernings, kerning lines). All measures are in pixels of the page pictures.
struct BitmapFontData {
  std::string fileName;  // the name it was loaded by; log lines use it
  std::string face;
  int size = 0;  // the font's own size; a label of font size N draws at N / size
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0;
  int scaleH = 0;
  std::vector<std::string> pages;  // page picture names by page id
  std::unordered_map<std::uint32_t, BitmapGlyph> glyphs;
  std::unordered_map<std::uint64_t, int> kernings;  // (first << 32 | second) -> amount

  const BitmapGlyph* glyph(std::uint32_t id) const;
  int kerning(std::uint32_t first, std::uint32_t second) const;
};

// Parses the text format. Unknown lines and keys are ignored; a malformed line, a missing info or
// common line, a page id or glyph page outside the declared pages rejects the font: returns
// nullopt with "line N: what is wrong" (or what is missing) in `error`.
std::optional<BitmapFontData> parseBitmapFont(std::string_view text, std::string* error);

}  // namespace engine
