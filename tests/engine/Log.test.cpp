/*
 * Checks the lines the log keeps for takeLogLines against those it shows on standard error or
 * hands to a writer. The level filters only what is shown, while the kept lines stay complete.
 * Level, writer and the standard error switch are global settings, so the fixture puts them back
 * after each test.
 */
#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// What the log writer below was given, each line followed by a newline as standard error shows it.
std::string& written() {
  // The writer is passed as a plain function with no object to hold state, so its text gathers in
  // this static, which the test clears before each round.
  static std::string text;
  return text;
}
void writeLine(std::string_view line) {
  written().append(line).append("\n");
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
  }
  void TearDown() override {
    // Done here and not at the end of a test, because TearDown also runs after a failed ASSERT has
    // left the test body.
    engine::setLogWriter(nullptr);
    engine::setStderrLogLevel(engine::LogLevel::Debug);
    engine::setLogToStderr(true);
  }
};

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

TEST_F(LogTest, OnceOnlyLinesAppearOncePerText) {
  engine::logOnce("missing %s", "a.png");
  engine::logOnce("missing %s", "a.png");
  // Repeats are judged by the finished text, not the format: the same format with b.png is a new
  // line.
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

TEST_F(LogTest, LongLinesAreKeptWhole) {
  // The closing "!" comes after 1000 characters, so a line cut at a shorter fixed buffer would
  // lose it.
  const std::string longText(1000, 'x');
  engine::log("%s!", longText.c_str());
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], longText + "!");
}

// Standard error shows the lines at the level asked for and above, every kind of line alike; the
// kept lines are all of them, whatever standard error showed.
TEST_F(LogTest, StandardErrorShowsTheLevelsAskedForAndTheLogKeepsEveryLine) {
  // SetUp switched this off, and with it off there would be nothing to capture.
  engine::setLogToStderr(true);
  struct Case {
    engine::LogLevel lowest;
    const char* shown;
  };
  // Debug shows all seven lines, the blank one included. Warning drops the first four, which come
  // from log, logNumbered, logLine and logOnce, and Error leaves just the last.
  const Case cases[] = {
      {engine::LogLevel::Debug, "a[0] = 7\nvisible=3\n\nfound\nCouldn't read x.png\nmissing y\nno window\n"},
      {engine::LogLevel::Warning, "Couldn't read x.png\nmissing y\nno window\n"},
      {engine::LogLevel::Error, "no window\n"},
  };
  // A writer (the browser's) takes exactly what standard error would show, and standard error
  // shows nothing then.
  for (const bool toWriter : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.lowest));
      SCOPED_TRACE(toWriter ? "to a writer" : "to standard error");
      // The once-only texts must count as new in each round; otherwise "found" and "missing y"
      // would be absent from the second round on.
      engine::resetLog();
      engine::setStderrLogLevel(c.lowest);
      engine::setLogWriter(toWriter ? writeLine : nullptr);
      written().clear();
      testing::internal::CaptureStderr();
      engine::log("a[%d] = %d", 0, 7);
      engine::logNumbered("visible=", 3);
      engine::logLine("");
      engine::logOnce("found");
      engine::logWarning("Couldn't read %s", "x.png");
      engine::logWarningOnce("missing %s", "y");
      engine::logWarningOnce("missing %s", "y");
      engine::logError("no window");
      EXPECT_EQ(testing::internal::GetCapturedStderr(), toWriter ? "" : c.shown);
      EXPECT_EQ(written(), toWriter ? c.shown : "");
      EXPECT_EQ(engine::takeLogLines(),
                (std::vector<std::string>{"a[0] = 7", "visible=3", "", "found", "Couldn't read x.png",
                                          "missing y", "no window"}))
          << "every line is kept, shown or not, and a once-only warning once";
    }
  }
}

}  // namespace
