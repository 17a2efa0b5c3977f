/*
 * Checks the script parser and the memory report without opening a window. Good scripts must give
 * their steps in order; bad ones must give no steps and an error that starts with the line's
 * number.
 */
#include "backends/desktop/InputScript.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = desktop::ScriptStep::Kind;

TEST(InputScript, ReadsEveryStepSkippingCommentsAndBlankLines) {
  std::string error;
  // The two literals join into one text, so "wait " and "0" form a single line. Ten lines, less
  // the comment and the blank one, leave eight steps.
  const auto steps = desktop::parseInputScript(
      "# to level 44\n\nwait 1.5\r\ntap 640 474\n  key escape  \nmemory\nscreenshot out/a.png\nwait "
      "0\nframes\nquit",
      error);
  ASSERT_TRUE(steps) << error;
  // Fatal, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(steps->size(), 8u);
  EXPECT_EQ((*steps)[0].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ((*steps)[0].seconds, 1.5) << "a Windows line end is not part of the number";
  EXPECT_EQ((*steps)[1].kind, Kind::Tap);
  EXPECT_EQ((*steps)[1].x, 640);
  EXPECT_EQ((*steps)[1].y, 474);
  EXPECT_EQ((*steps)[2].kind, Kind::Escape);
  EXPECT_EQ((*steps)[3].kind, Kind::Memory);
  EXPECT_EQ((*steps)[4].kind, Kind::Screenshot);
  EXPECT_EQ((*steps)[4].path, "out/a.png");
  EXPECT_EQ((*steps)[5].kind, Kind::Wait);
  EXPECT_EQ((*steps)[6].kind, Kind::Frames);
  EXPECT_EQ((*steps)[7].kind, Kind::Quit) << "the last line needs no line end";
}

TEST(InputScript, ABadLineRejectsTheScriptNamingTheLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"wait", "line 1:"},       {"wait -1", "line 1:"},   {"wait nan", "line 1:"},
      {"wait 1s", "line 1:"},    {"tap 1", "line 1:"},     {"tap 1 2 3", "line 1:"},
      {"tap 1.5 2", "line 1:"},  {"key enter", "line 1:"}, {"memory now", "line 1:"},
      {"screenshot", "line 1:"}, {"quit 0", "line 1:"},    {"wait 1\n\nclick 3 4", "line 3:"},
      {"frames 2", "line 1:"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(desktop::parseInputScript(c.text, error)) << "accepted \"" << c.text << "\"";
    // rfind with position 0 matches only at the start. The three-line case shows that blank lines
    // are counted too.
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << "\"" << c.text << "\" gave: " << error;
  }
}

TEST(InputScript, TheMemoryLineCarriesTheResidentSize) {
  const std::string line = desktop::memoryReport();
  EXPECT_EQ(line.rfind("memory: rss_kb=", 0), 0u) << line;
  // The first '=' belongs to rss_kb, and stol stops at the first character that is not a digit.
  const long rss = std::stol(line.substr(line.find('=') + 1));
  EXPECT_GT(rss, 0) << line;
  EXPECT_NE(line.find(" hwm_kb="), std::string::npos) << line;
  EXPECT_NE(line.find(" heap_used_kb="), std::string::npos) << line;
}

}  // namespace
