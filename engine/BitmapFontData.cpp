/*
 * Parses the text form of a bitmap font, one line at a time. splitLine() cuts a line into a tag
 * and key=value pairs, readInt() and requireInt() convert the numbers, and parseBitmapFont()
 * dispatches on the tag to fill the font. The common line must come before page and char lines,
 * because their page numbers are checked against its count. The first error ends the parse, and
 * the finished font is returned only after a last check that nothing required is absent.
 */
#include "engine/BitmapFontData.hpp"

#include <charconv>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

// Packs an ordered pair into one key, first in the upper 32 bits: (1, 2) gives 0x100000002 while
// (2, 1) gives 0x200000001, so each order has its own kerning.
std::uint64_t pairKey(std::uint32_t first, std::uint32_t second) {
  return (static_cast<std::uint64_t>(first) << 32) | second;
}

bool isSpace(char c) {
  // Counting the carriage return as space lets files with Windows line ends parse; the newline
  // itself is already cut off by the caller.
  return c == ' ' || c == '\t' || c == '\r';
}

// One line: its tag and its key=value pairs, quotes removed.
struct Line {
  // The tag, keys and values are views into the parsed text, so a Line must not outlive it.
  // Whatever the font keeps is copied into strings.
  std::string_view tag;
  std::vector<std::pair<std::string_view, std::string_view>> pairs;

  const std::string_view* find(std::string_view key) const {
    // With a repeated key the first one wins.
    for (const auto& pair : pairs) {
      if (pair.first == key) {
        return &pair.second;
      }
    }
    return nullptr;
  }
};

// For example, page id=0 file="a b.png" gives the tag page and the pairs id, 0 and file, a b.png.
// A blank line succeeds with an empty tag, which the parser then ignores.
bool splitLine(std::string_view text, Line& line, std::string& error) {
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && isSpace(text[i])) {
      ++i;
    }
  };
  skipSpaces();
  const size_t tagStart = i;
  while (i < text.size() && !isSpace(text[i])) {
    ++i;
  }
  line.tag = text.substr(tagStart, i - tagStart);
  // Spaces are skipped before the bounds test, so trailing ones end the loop instead of starting
  // an empty key.
  for (skipSpaces(); i < text.size(); skipSpaces()) {
    const size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && !isSpace(text[i])) {
      ++i;
    }
    if (i >= text.size() || text[i] != '=') {
      error = "expected key=value after \"" + std::string(text.substr(keyStart, i - keyStart)) + "\"";
      return false;
    }
    const std::string_view key = text.substr(keyStart, i - keyStart);
    ++i;
    std::string_view value;
    if (i < text.size() && text[i] == '"') {
      // A quoted value runs to the next quote, spaces included; there is no escape for a quote
      // inside it.
      const size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        error = "the value of " + std::string(key) + " has no closing quote";
        return false;
      }
      value = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      // An unquoted value may be empty, as in "x= y=1"; readInt() then refuses it as a number.
      const size_t valueStart = i;
      while (i < text.size() && !isSpace(text[i])) {
        ++i;
      }
      value = text.substr(valueStart, i - valueStart);
    }
    line.pairs.emplace_back(key, value);
  }
  return true;
}

// Reads an integer value; a missing key leaves `out` as it is.
bool readInt(const Line& line, std::string_view key, int& out, std::string& error) {
  const std::string_view* value = line.find(key);
  if (value == nullptr) {
    return true;
  }
  const auto [end, failure] = std::from_chars(value->data(), value->data() + value->size(), out);
  // The whole value must be used up, so "12px" fails although 12 was read from it. A minus sign is
  // accepted, a plus sign is not.
  if (failure != std::errc{} || end != value->data() + value->size()) {
    error = std::string(key) + "=\"" + std::string(*value) + "\" is not a whole number";
    return false;
  }
  return true;
}

bool requireInt(const Line& line, std::string_view key, int& out, std::string& error) {
  // readInt() treats a missing key as success, so presence has to be tested first.
  if (line.find(key) == nullptr) {
    error = std::string(line.tag) + " has no " + std::string(key);
    return false;
  }
  return readInt(line, key, out, error);
}

}  // namespace

const BitmapGlyph* BitmapFontData::glyph(std::uint32_t id) const {
  const auto found = glyphs.find(id);
  return found == glyphs.end() ? nullptr : &found->second;
}

int BitmapFontData::kerning(std::uint32_t first, std::uint32_t second) const {
  const auto found = kernings.find(pairKey(first, second));
  // A pair without an entry needs no adjustment, hence 0 and not an error.
  return found == kernings.end() ? 0 : found->second;
}

std::optional<BitmapFontData> parseBitmapFont(std::string_view text, std::string* error) {
  BitmapFontData font;
  bool haveInfo = false;
  bool haveCommon = false;
  int pageCount = 0;
  std::vector<bool> pageSeen;
  std::string reason;
  size_t lineNumber = 0;
  // Returns nullopt so that callers can write return fail(...). The line prefix is left out while
  // lineNumber is 0, which marks an error about the file as a whole.
  auto fail = [&](const std::string& what) {
    if (error != nullptr) {
      *error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + what : what;
    }
    return std::nullopt;
  };

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    ++lineNumber;
    Line line;
    if (!splitLine(text.substr(start, end - start), line, reason)) {
      return fail(reason);
    }
    start = end + 1;

    if (line.tag == "info") {
      if (!requireInt(line, "size", font.size, reason)) {
        return fail(reason);
      }
      font.size = std::abs(font.size);  // a negative size asks for cell height matching; same measure
      if (font.size == 0) {
        return fail("info size must not be 0");
      }
      if (const std::string_view* face = line.find("face")) {
        font.face = std::string(*face);
      }
      haveInfo = true;
    } else if (line.tag == "common") {
      if (!requireInt(line, "lineHeight", font.lineHeight, reason) ||
          !requireInt(line, "base", font.base, reason) || !readInt(line, "scaleW", font.scaleW, reason) ||
          !readInt(line, "scaleH", font.scaleH, reason) || !requireInt(line, "pages", pageCount, reason)) {
        return fail(reason);
      }
      // The range is checked before the count is used as a size for the two vectors below.
      if (pageCount < 1 || pageCount > 256) {
        return fail("common pages must be from 1 to 256");
      }
      font.pages.assign(static_cast<size_t>(pageCount), std::string());
      pageSeen.assign(static_cast<size_t>(pageCount), false);
      haveCommon = true;
    } else if (line.tag == "page") {
      int id = -1;
      if (!haveCommon) {
        return fail("page comes before common");
      }
      if (!requireInt(line, "id", id, reason)) {
        return fail(reason);
      }
      const std::string_view* file = line.find("file");
      // id becomes an index into pages and pageSeen, so it is limited here: with pages=2 only 0
      // and 1 pass.
      if (id < 0 || id >= pageCount) {
        return fail("page id " + std::to_string(id) + " is outside the " + std::to_string(pageCount) +
                    " pages");
      }
      if (file == nullptr || file->empty()) {
        return fail("page has no file");
      }
      font.pages[static_cast<size_t>(id)] = std::string(*file);
      pageSeen[static_cast<size_t>(id)] = true;
    } else if (line.tag == "char") {
      BitmapGlyph glyph;
      int id = -1;
      // Only id is required; an absent key leaves that field at the glyph's initial value.
      if (!requireInt(line, "id", id, reason) || !readInt(line, "x", glyph.x, reason) ||
          !readInt(line, "y", glyph.y, reason) || !readInt(line, "width", glyph.width, reason) ||
          !readInt(line, "height", glyph.height, reason) ||
          !readInt(line, "xoffset", glyph.xoffset, reason) ||
          !readInt(line, "yoffset", glyph.yoffset, reason) ||
          !readInt(line, "xadvance", glyph.xadvance, reason) || !readInt(line, "page", glyph.page, reason)) {
        return fail(reason);
      }
      if (id < 0) {
        return fail("char id must not be negative");
      }
      if (glyph.width < 0 || glyph.height < 0) {
        return fail("char size must not be negative");
      }
      // After this check a stored glyph's page can index the pages declared at that point.
      if (!haveCommon || glyph.page < 0 || glyph.page >= pageCount) {
        return fail("char page " + std::to_string(glyph.page) + " is outside the declared pages");
      }
      glyph.id = static_cast<std::uint32_t>(id);
      // A later line with the same id replaces the earlier glyph.
      font.glyphs[glyph.id] = glyph;
    } else if (line.tag == "kerning") {
      int first = -1;
      int second = -1;
      int amount = 0;
      if (!requireInt(line, "first", first, reason) || !requireInt(line, "second", second, reason) ||
          !requireInt(line, "amount", amount, reason)) {
        return fail(reason);
      }
      if (first < 0 || second < 0) {
        return fail("kerning characters must not be negative");
      }
      // Negative values were refused above, so the casts keep the numbers, and kerning() builds
      // the same key to find the amount.
      font.kernings[pairKey(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second))] = amount;
    }
    // "chars", "kernings" (counts) and anything unknown carry nothing we need.
  }

  // The remaining errors belong to no single line, so the prefix is switched off.
  lineNumber = 0;
  if (!haveInfo) {
    return fail("there is no info line");
  }
  if (!haveCommon) {
    return fail("there is no common line");
  }
  // Pages start as empty strings, so each needs its own line: pages=2 with only page 0 fails with
  // "page 1 has no page line". BitmapFontCache relies on the names being non-empty.
  for (int page = 0; page < pageCount; ++page) {
    if (!pageSeen[static_cast<size_t>(page)]) {
      return fail("page " + std::to_string(page) + " has no page line");
    }
  }
  return font;
}

}  // namespace engine
