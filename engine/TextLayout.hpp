#pragma once

#include <string_view>
#include <vector>

namespace engine {

struct BitmapFontData;

enum class TextAlignment { Left, Center, Right };

// One glyph picture to draw: its source rectangle on a font page (pixels, origin top left) and
// where it goes in the text's own space (origin bottom left of the text box, y up, already scaled).
struct GlyphQuad {
  int page = 0;
  int sourceX = 0;
  int sourceY = 0;
  int sourceWidth = 0;
  int sourceHeight = 0;
  float x = 0;  // left
  float y = 0;  // bottom
  float width = 0;
  float height = 0;
};

// The glyphs of a text and the size of its box: the widest line by the number of lines times
// the line height.
struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  float width = 0;
  float height = 0;
};

// Lays out UTF-8 text in the font at `scale` (font size / font's own size): '\n' starts a new
// line, lines are aligned inside the widest one. Characters the font lacks are skipped and
// logged once per font and character.
TextLayout layoutText(const BitmapFontData& font, std::string_view text, float scale,
                      TextAlignment alignment);

}  // namespace engine
