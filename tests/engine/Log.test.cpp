/*
 * Checks the engine log, which stores lines in memory until a test takes them. Each test writes
 * through one or more of the logging calls and compares the taken lines as exact text. The log is
 * global, so it is reset before each test, and output to stderr is switched off for the duration.
 */
#include "engine/Log.hpp"

#include <gtest/gtest.h>

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
  }
  void TearDown() override { engine::setLogToStderr(true); }
};

// An empty text still counts as a line, and %f prints six decimals as in printf.
TEST_F(LogTest, KeepsFormattedLinesInOrderAndClearsOnTake) {
  engine::log("remove = %d - %d", 30, 30);
  engine::log("%s", "");
  engine::log("x=%f  y=%f", 1.5, 2.0);
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "remove = 30 - 30");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "x=1.500000  y=2.000000");
  EXPECT_TRUE(engine::takeLogLines().empty()) << "taking the lines must clear them";
}

// Repeats are recognised by the finished text and not by the format: all three calls share one
// format, but b.png gives a new line.
TEST_F(LogTest, OnceOnlyLinesAppearOncePerText) {
  engine::logOnce("missing %s", "a.png");
  engine::logOnce("missing %s", "a.png");
  engine::logOnce("missing %s", "b.png");
  const std::vector<std::string> lines = engine::takeLogLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"missing a.png", "missing b.png"}));
}

TEST_F(LogTest, UnformattedAndNumberedLinesReadAsTheirPrintfForms) {
  engine::logLine("");
  engine::logNumbered("visible=", 30);
  engine::logNumbered("all=", -7);
  engine::log("a[%d] = %d", 139, 41);
  EXPECT_EQ(engine::takeLogLines(), (std::vector<std::string>{"", "visible=30", "all=-7", "a[139] = 41"}));
}

// The result has 1001 characters; the closing exclamation mark would be the first thing lost if
// the line were cut.
TEST_F(LogTest, LongLinesAreKeptWhole) {
  const std::string longText(1000, 'x');
  engine::log("%s!", longText.c_str());
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], longText + "!");
}

}  // namespace
