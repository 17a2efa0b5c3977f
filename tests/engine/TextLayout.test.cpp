/*
 * Checks how a string becomes positioned glyph quads: widths from advances and kerning, scaling,
 * line alignment, and characters the font lacks. SetUp parses one small fixture font, and each
 * test passes it to layoutText and compares the returned size and quads with sums worked out from
 * the font's numbers. Positions are measured from the bottom left with y up, so earlier lines have
 * larger y.
 */
#include "engine/TextLayout.hpp"

#include <gtest/gtest.h>

#include "engine/BitmapFontData.hpp"
#include "engine/Log.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
    std::string error;
    // The macro is a string literal joined directly to the file name, so it must bring its own
    // trailing separator.
    font = engine::parseBitmapFont(testing_support::readWholeFile(VELMORA_TEST_FIXTURES "tiny.fnt"), &error)
               .value_or(engine::BitmapFontData{});
    // A failed parse leaves a default font, which is caught here with the parser's message; a
    // fatal failure in SetUp keeps the test body from running.
    ASSERT_EQ(font.size, 32) << error;
    // The name is set by hand because the log lines for missing characters quote it.
    font.fileName = "tiny.fnt";
  }
  void TearDown() override { engine::setLogToStderr(true); }

  engine::BitmapFontData font;
};

TEST_F(TextLayoutTest, TextWidthAddsAdvancesAndKerning) {
  struct Case {
    const char* text;
    float width;
  };
  // A 20 + V 19 with A-V kerning -3 and V-A kerning -2; space 9; L 16, 7 18, ':' 10.
  const Case cases[] = {
      {"A", 20}, {"AV", 36}, {"VA", 37}, {"AVA", 54}, {"A A", 49}, {"L7:", 44}, {"", 0},
  };
  for (const Case& c : cases) {
    const engine::TextLayout layout = engine::layoutText(font, c.text, 1.0f, engine::TextAlignment::Left);
    EXPECT_FLOAT_EQ(layout.width, c.width) << '"' << c.text << '"';
    // Empty text has no line at all, hence height 0; any other row here is one line of 38.
    EXPECT_FLOAT_EQ(layout.height, c.text[0] == '\0' ? 0 : 38) << '"' << c.text << '"';
  }
}

TEST_F(TextLayoutTest, GlyphsAreScaledAndPlacedFromTheBottomLeft) {
  // Font size 16 on a 32 font draws at half size.
  const engine::TextLayout layout = engine::layoutText(font, "AV", 0.5f, engine::TextAlignment::Left);
  EXPECT_FLOAT_EQ(layout.width, 18);
  EXPECT_FLOAT_EQ(layout.height, 19);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  const engine::GlyphQuad& a = layout.glyphs[0];
  EXPECT_EQ(a.page, 0);
  EXPECT_EQ(a.sourceX, 0);
  // The source rectangle stays in font pixels; only the quad is scaled, from 20 x 22 to 10 x 11.
  EXPECT_EQ(a.sourceWidth, 20);
  EXPECT_EQ(a.sourceHeight, 22);
  EXPECT_FLOAT_EQ(a.x, 0);
  EXPECT_FLOAT_EQ(a.y, (38 - 8 - 22) * 0.5f) << "the bottom edge, y up: line height - yoffset - height";
  EXPECT_FLOAT_EQ(a.width, 10);
  EXPECT_FLOAT_EQ(a.height, 11);
  const engine::GlyphQuad& v = layout.glyphs[1];
  EXPECT_EQ(v.sourceX, 21);
  // (20 - 3) * 0.5 = 8.5.
  EXPECT_FLOAT_EQ(v.x, 17 * 0.5f) << "V starts at A's advance plus the A-V kerning";

  // The three bytes are one character, so they must give one glyph; it lies on the font's second
  // page.
  const engine::TextLayout wide = engine::layoutText(font, "\xe8\x90\xac", 1.0f, engine::TextAlignment::Left);
  ASSERT_EQ(wide.glyphs.size(), 1u) << "UTF-8 text finds the CJK glyph";
  EXPECT_EQ(wide.glyphs[0].page, 1);
  EXPECT_FLOAT_EQ(wide.width, 32);
}

TEST_F(TextLayoutTest, LinesAreAlignedInsideTheWidestLine) {
  struct Case {
    engine::TextAlignment alignment;
    float firstLineX;
  };
  // The lines are 20 and 54 wide, leaving 34 spare beside the first: none of it goes to the left
  // of "A", then half, then all.
  const Case cases[] = {{engine::TextAlignment::Left, 0},
                        {engine::TextAlignment::Center, 17},
                        {engine::TextAlignment::Right, 34}};
  for (const Case& c : cases) {
    const engine::TextLayout layout = engine::layoutText(font, "A\nAVA", 1.0f, c.alignment);
    EXPECT_FLOAT_EQ(layout.width, 54);
    EXPECT_FLOAT_EQ(layout.height, 76);
    // The line break makes no glyph: one for "A" and three for "AVA".
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].x, c.firstLineX) << "alignment " << static_cast<int>(c.alignment);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, 38 + 8) << "the first line sits above the second";
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 0) << "the widest line does not move";
    EXPECT_FLOAT_EQ(layout.glyphs[1].y, 8);
  }
}

TEST_F(TextLayoutTest, MissingCharactersAreSkippedAndLoggedOncePerFontAndCharacter) {
  const engine::TextLayout first = engine::layoutText(font, "A?A?", 1.0f, engine::TextAlignment::Left);
  EXPECT_EQ(first.glyphs.size(), 2u);
  // A skipped character takes no width: two A's of 20 remain.
  EXPECT_FLOAT_EQ(first.width, 40);
  // The question mark was already reported for this font, so only the invalid byte, read as
  // U+FFFD, adds a line.
  engine::layoutText(font, "?\xff", 1.0f, engine::TextAlignment::Left);
  engine::BitmapFontData other = font;
  // The copy has the same glyphs under another name, which is enough for the question mark to be
  // reported again.
  other.fileName = "other.fnt";
  engine::layoutText(other, "?", 1.0f, engine::TextAlignment::Left);
  EXPECT_EQ(engine::takeLogLines(), (std::vector<std::string>{
                                        "The font tiny.fnt has no character U+003F; it is left out",
                                        "The font tiny.fnt has no character U+FFFD; it is left out",
                                        "The font other.fnt has no character U+003F; it is left out",
                                    }));
}

}  // namespace
