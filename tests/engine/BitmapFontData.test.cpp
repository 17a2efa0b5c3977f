/*
 * Checks the reader of text bitmap fonts, whose lines start with a word such as info, common,
 * page, char or kerning and go on with key=value pairs. A fixture file shows a complete font, and
 * short texts cover a negative size and a table of broken input. The reader returns an empty
 * optional on failure and gives the reason through the error pointer.
 */
#include "engine/BitmapFontData.hpp"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.hpp"

namespace {

engine::BitmapFontData parseFixture() {
  const std::string text = testing_support::readWholeFile(VELMORA_TEST_FIXTURES "tiny.fnt");
  std::string error;
  std::optional<engine::BitmapFontData> font = engine::parseBitmapFont(text, &error);
  // A fatal assertion can't be used in a function that returns a value. On failure the caller gets
  // an empty font, so its own checks fail instead of an empty optional being read.
  EXPECT_TRUE(font.has_value()) << error;
  return font.value_or(engine::BitmapFontData{});
}

TEST(BitmapFontDataTest, ParsesTheFixtureFont) {
  const engine::BitmapFontData font = parseFixture();
  EXPECT_EQ(font.face, "DejaVu Sans") << "a quoted value keeps its spaces";
  EXPECT_EQ(font.size, 32);
  EXPECT_EQ(font.lineHeight, 38);
  EXPECT_EQ(font.base, 30);
  EXPECT_EQ(font.scaleW, 128);
  EXPECT_EQ(font.scaleH, 64);
  EXPECT_EQ(font.pages, (std::vector<std::string>{"tiny_0.png", "tiny_1.png"}));
  EXPECT_EQ(font.glyphs.size(), 7u);

  const engine::BitmapGlyph* v = font.glyph('V');
  // Fatal, because the lines below read through the pointer.
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->x, 21);
  EXPECT_EQ(v->y, 0);
  EXPECT_EQ(v->width, 18);
  EXPECT_EQ(v->height, 22);
  EXPECT_EQ(v->xoffset, 0);
  EXPECT_EQ(v->yoffset, 8);
  EXPECT_EQ(v->xadvance, 19);
  EXPECT_EQ(v->page, 0);
  // Glyphs are found by code point, which may be larger than one byte. This one sits on the second
  // page, as pages count from 0.
  const engine::BitmapGlyph* wan = font.glyph(0x842c);
  ASSERT_NE(wan, nullptr);
  EXPECT_EQ(wan->page, 1);
  // A character that the font doesn't have gives null, so callers have to check before use.
  EXPECT_EQ(font.glyph('?'), nullptr);

  // Kerning depends on the order of the pair: A before V gives -3, V before A gives -2. A pair
  // without an entry gives 0.
  EXPECT_EQ(font.kerning('A', 'V'), -3);
  EXPECT_EQ(font.kerning('V', 'A'), -2);
  EXPECT_EQ(font.kerning('A', 'A'), 0);
}

TEST(BitmapFontDataTest, ANegativeInfoSizeMeansTheSameSize) {
  std::string error;
  // The sign is dropped, so -30 reads as 30. The text also leaves out scaleW and scaleH, which
  // shows that they are optional, and has a quoted file name with a space.
  const std::optional<engine::BitmapFontData> font = engine::parseBitmapFont(
      "info face=x size=-30\ncommon lineHeight=36 base=28 pages=1\npage id=0 file=\"a b.png\"\n", &error);
  ASSERT_TRUE(font.has_value()) << error;
  EXPECT_EQ(font->size, 30);
  EXPECT_EQ(font->pages, (std::vector<std::string>{"a b.png"}));
}

struct BrokenFont {
  const char* what;
  std::string text;
  std::string error;
};

// Prints the label of the case instead of the raw contents of the struct when a test fails.
void PrintTo(const BrokenFont& font, std::ostream* out) {
  *out << font.what;
}

class BitmapFontDataRejects : public ::testing::TestWithParam<BrokenFont> {};

TEST_P(BitmapFontDataRejects, BrokenFilesWithAReason) {
  std::string error;
  EXPECT_FALSE(engine::parseBitmapFont(GetParam().text, &error).has_value()) << GetParam().what;
  EXPECT_EQ(error, GetParam().error) << GetParam().what;
}

const std::string kHead =
    "info face=\"f\" size=32\ncommon lineHeight=38 base=30 scaleW=64 scaleH=64 pages=1\n";

// Errors found on a line name its number. A missing info, common or page line is reported without
// one, since it belongs to no line. With pages=1 only page id 0 is valid, so ids 1 and 3 are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapFontDataRejects,
    ::testing::ValuesIn(std::vector<BrokenFont>{
        {"empty", "", "there is no info line"},
        {"a picture, not a font", "\x89PNG\r\n", "there is no info line"},
        {"no common line", "info face=f size=32\n", "there is no common line"},
        {"missing page line", kHead, "page 0 has no page line"},
        {"unclosed quote", "info face=\"DejaVu Sans size=32\n",
         "line 1: the value of face has no closing quote"},
        {"not a number", "info face=f size=big\n", "line 1: size=\"big\" is not a whole number"},
        {"zero size", "info face=f size=0\n", "line 1: info size must not be 0"},
        {"token without value", kHead + "page id=0 file=\"a.png\"\nchar id=65 x\n",
         "line 4: expected key=value after \"x\""},
        {"page outside the pages", kHead + "page id=1 file=\"a.png\"\n",
         "line 3: page id 1 is outside the 1 pages"},
        {"glyph on a missing page", kHead + "page id=0 file=\"a.png\"\nchar id=65 width=1 height=1 page=3\n",
         "line 4: char page 3 is outside the declared pages"},
        {"common without line height", "info face=f size=32\ncommon base=30 pages=1\n",
         "line 2: common has no lineHeight"},
        {"kerning without amount", kHead + "page id=0 file=\"a.png\"\nkerning first=65 second=86\n",
         "line 4: kerning has no amount"},
    }),
    [](const ::testing::TestParamInfo<BrokenFont>& info) { return "case" + std::to_string(info.index); });

}  // namespace
