#include "engine/TextLayout.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/BitmapFontData.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

constexpr std::uint32_t kReplacement = 0xfffd;

// Decodes one UTF-8 character at `i` and moves past it; a broken sequence gives U+FFFD for one byte.
std::uint32_t nextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int length = 1;
  std::uint32_t code = lead;
  std::uint32_t minimum = 0;
  if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else if (lead >= 0xe0) {
    length = lead <= 0xef ? 3 : 0;
    code = lead & 0x0f;
    minimum = 0x800;
  } else if (lead >= 0xc2) {
    length = lead <= 0xdf ? 2 : 0;
    code = lead & 0x1f;
    minimum = 0x80;
  } else if (lead >= 0x80) {
    length = 0;
  }
  if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
    ++i;
    return length == 1 ? code : kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((next & 0xc0) != 0x80) {
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3f);
  }
  i += static_cast<size_t>(length);
  if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
    return kReplacement;
  }
  return code;
}

struct LineSpan {
  size_t firstGlyph = 0;
  size_t endGlyph = 0;
  float width = 0;  // unscaled
};

}  // namespace

TextLayout layoutText(const BitmapFontData& font, std::string_view text, float scale,
                      TextAlignment alignment) {
  TextLayout layout;
  if (text.empty()) {
    return layout;
  }

  // First pass in unscaled font pixels, y measured down from the top of the first line.
  std::vector<LineSpan> lines(1);
  float pen = 0;
  std::uint32_t previous = 0;
  bool havePrevious = false;
  for (size_t i = 0; i < text.size();) {
    const std::uint32_t code = nextCodePoint(text, i);
    if (code == '\n') {
      lines.back().endGlyph = layout.glyphs.size();
      lines.push_back(LineSpan{layout.glyphs.size(), layout.glyphs.size(), 0});
      pen = 0;
      havePrevious = false;
      continue;
    }
    if (code == '\r') {
      continue;
    }
    const BitmapGlyph* glyph = font.glyph(code);
    if (glyph == nullptr) {
      logWarningOnce("The font %s has no character U+%04X; it is left out", font.fileName.c_str(), code);
      continue;
    }
    if (havePrevious) {
      pen += static_cast<float>(font.kerning(previous, code));
    }
    const float left = pen + static_cast<float>(glyph->xoffset);
    const float right = left + static_cast<float>(glyph->width);
    if (glyph->width > 0 && glyph->height > 0) {  // a space moves the pen and draws nothing
      GlyphQuad quad;
      quad.page = glyph->page;
      quad.sourceX = glyph->x;
      quad.sourceY = glyph->y;
      quad.sourceWidth = glyph->width;
      quad.sourceHeight = glyph->height;
      quad.x = left;
      // For now the top edge, measured down from the top of the first line; made a bottom edge below.
      quad.y = static_cast<float>(lines.size() - 1) * static_cast<float>(font.lineHeight) +
               static_cast<float>(glyph->yoffset);
      quad.width = static_cast<float>(glyph->width);
      quad.height = static_cast<float>(glyph->height);
      layout.glyphs.push_back(quad);
    }
    pen += static_cast<float>(glyph->xadvance);
    // A glyph may reach past its advance (italics); the line is as wide as what it draws.
    lines.back().width = std::max({lines.back().width, pen, right});
    previous = code;
    havePrevious = true;
  }
  lines.back().endGlyph = layout.glyphs.size();

  float widest = 0;
  for (const LineSpan& line : lines) {
    widest = std::max(widest, line.width);
  }
  const float boxHeight = static_cast<float>(lines.size()) * static_cast<float>(font.lineHeight);
  const float alignShare = alignment == TextAlignment::Left     ? 0.0f
                           : alignment == TextAlignment::Center ? 0.5f
                                                                : 1.0f;
  for (const LineSpan& line : lines) {
    const float shift = (widest - line.width) * alignShare;
    for (size_t g = line.firstGlyph; g < line.endGlyph; ++g) {
      GlyphQuad& quad = layout.glyphs[g];
      quad.x = (quad.x + shift) * scale;
      quad.y = (boxHeight - quad.y - quad.height) * scale;
      quad.width *= scale;
      quad.height *= scale;
    }
  }
  layout.width = widest * scale;
  layout.height = boxHeight * scale;
  return layout;
}

}  // namespace engine
