/*
 * Checks how text is wrapped for a message box, first with a table of short texts and exact
 * results, then with one long message. The second test fixes no exact breaks; it checks each
 * line's length and that the words survive unchanged.
 */
#include "backends/sdl/MessageBoxText.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct WrapCase {
  const char* name;
  const char* text;
  std::size_t lineLength;
  const char* wrapped;
};

TEST(MessageBoxText, BreaksAtSpacesKeepsLineBreaksAndLongWordsWhole) {
  // The limit is inclusive: at 9, "three four" (10 characters) is split, while "four five"
  // (exactly 9) stays together.
  const WrapCase cases[] = {
      {"short text stays as it is", "Velmora is open.", 60, "Velmora is open."},
      {"a line exactly full", "abcd efgh", 9, "abcd efgh"},
      {"one past full breaks", "abcd efghi", 9, "abcd\nefghi"},
      {"several lines", "one two three four five", 9, "one two\nthree\nfour five"},
      {"a word longer than a line stands alone", "in /a/very/long/folder/ now", 10,
       "in\n/a/very/long/folder/\nnow"},
      {"its own line breaks are kept", "first line\nsecond", 60, "first line\nsecond"},
      {"spaces run together count once", "a  b   c", 60, "a b c"},
      {"nothing", "", 60, ""},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sdl::wrapForMessageBox(c.text, c.lineLength), c.wrapped);
  }
}

// The second game's message, with a long data folder, as the box shows it.
TEST(MessageBoxText, NoLineOfALongMessageIsLongerThanALine) {
  const std::string message =
      "Velmora is already open, playing with the coins saved in /home/a-player/.local/share/velmora/. Go on "
      "in that window, or close it before starting Velmora again.";
  const std::string wrapped = sdl::wrapForMessageBox(message);
  std::istringstream lines(wrapped);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // This holds only while every word in the message fits a line, since a longer one is kept
    // whole.
    EXPECT_LE(line.size(), sdl::kMessageBoxLineLength) << line;
    EXPECT_FALSE(line.empty());
  }
  EXPECT_GE(count, 3);
  std::string joined = wrapped;
  // Undoing the breaks restores the message only because it has single spaces and no line breaks
  // of its own.
  for (char& c : joined) {
    c = c == '\n' ? ' ' : c;
  }
  EXPECT_EQ(joined, message) << "only spaces became line breaks";
}

}  // namespace
