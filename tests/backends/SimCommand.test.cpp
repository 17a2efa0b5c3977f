/*
 * Checks that a CommandTable turns a line of text into a named command with converted arguments,
 * an error message, or an empty result for blank lines and comments. The tests parse against the
 * same small sample table, built anew in each. A list of good and bad lines covers names, argument
 * counts and ranges, a second test reads the converted numbers, and a last one feeds in generated
 * bytes to check that a result never mixes those three outcomes.
 */
#include "backends/headless/sim/SimCommand.hpp"

#include <gtest/gtest.h>

namespace {

using sim::ArgKind;
using sim::CommandTable;

// Each entry gives a name, its argument rules, the argument counts allowed and the usage text
// quoted in errors. An empty count list means exactly as many arguments as rules, so "wait" needs
// one, while {0, 2} lets "launch" take none or both but not one. A Word without a list of choices
// accepts other words, such as a file name.
CommandTable sampleTable() {
  CommandTable table;
  table.add({"launch",
             {{"W", ArgKind::Integer, 1, 100, {}}, {"H", ArgKind::Integer, 1, 100, {}}},
             {0, 2},
             "launch [W H]"});
  table.add({"wait", {{"S", ArgKind::Number, 0, 60, {}}}, {}, "wait S"});
  table.add({"video", {}, {}, "video"});
  // Shares its first word with "video", so the longer name has to be tried too. "video start"
  // matches only the short name and then has one argument too many.
  table.add(
      {"video finish", {{"R", ArgKind::Word, 0, 0, {"completed", "skipped"}}}, {0, 1}, "video finish [R]"});
  table.add({"screenshot", {{"FILE", ArgKind::Word, 0, 0, {}}}, {}, "screenshot FILE"});
  return table;
}

struct Case {
  const char* line;
  const char* name;   // nullptr: no command
  const char* error;  // nullptr: no error; otherwise a part of the message
  // The words as typed, not the converted values, so "+60" keeps its sign.
  std::vector<std::string> args;
};

TEST(SimCommand, ParsesGoodLinesAndExplainsBadOnes) {
  const CommandTable table = sampleTable();
  // The 20-digit number does not fit 64 bits and 1e400 does not fit a double; both must be
  // refused, not wrapped or turned into infinity.
  const Case cases[] = {
      {"launch", "launch", nullptr, {}},
      {"launch 40 +60", "launch", nullptr, {"40", "+60"}},
      {"  launch\t40   60  ", "launch", nullptr, {"40", "60"}},
      {"launch 40 60\r", "launch", nullptr, {"40", "60"}},
      {"wait 0.5", "wait", nullptr, {"0.5"}},
      {"wait 1e1", "wait", nullptr, {"1e1"}},
      {"video", "video", nullptr, {}},
      {"video finish", "video finish", nullptr, {}},
      {"video finish skipped", "video finish", nullptr, {"skipped"}},
      {"screenshot out.png", "screenshot", nullptr, {"out.png"}},
      {"", nullptr, nullptr, {}},
      {"   ", nullptr, nullptr, {}},
      {"# a comment", nullptr, nullptr, {}},
      {"launch 40", nullptr, "wrong number of arguments: launch [W H]", {}},
      {"launch 0 60", nullptr, "W must be a whole number from 1 to 100", {}},
      {"launch 40 101", nullptr, "H must be a whole number from 1 to 100", {}},
      {"launch 4.5 60", nullptr, "W must be a whole number", {}},
      {"launch 99999999999999999999 1", nullptr, "W must be a whole number", {}},
      {"launch 40 60 7", nullptr, "wrong number of arguments", {}},
      {"wait", nullptr, "wrong number of arguments: wait S", {}},
      {"wait -1", nullptr, "S must be a number from 0 to 60", {}},
      {"wait nan", nullptr, "S must be a number", {}},
      {"wait inf", nullptr, "S must be a number", {}},
      {"wait 0x10", nullptr, "S must be a number", {}},
      {"wait 1e400", nullptr, "S must be a number", {}},
      {"wait 1..2", nullptr, "S must be a number", {}},
      {"video finish maybe", nullptr, "R must be one of completed, skipped", {}},
      {"video start", nullptr, "wrong number of arguments: video", {}},
      {"lunch", nullptr, "unknown command \"lunch\"", {}},
      {"Launch", nullptr, "unknown command", {}},
      {"launch\x01", nullptr, "control character", {}},
  };
  for (const Case& c : cases) {
    const sim::ParseResult result = table.parse(c.line);
    if (c.error != nullptr) {
      EXPECT_FALSE(result.command) << c.line;
      EXPECT_NE(result.error.find(c.error), std::string::npos) << c.line << " -> " << result.error;
      continue;
    }
    EXPECT_TRUE(result.error.empty()) << c.line << " -> " << result.error;
    if (c.name == nullptr) {
      EXPECT_TRUE(result.isEmpty()) << c.line;
      continue;
    }
    // The lines below dereference the command, so the test has to stop here if there is none.
    ASSERT_TRUE(result.command) << c.line;
    EXPECT_EQ(result.command->name, c.name) << c.line;
    std::vector<std::string> args;
    for (const sim::Arg& arg : result.command->args) {
      args.push_back(arg.text);
    }
    EXPECT_EQ(args, c.args) << c.line;
  }
}

TEST(SimCommand, KeepsTheValuesOfNumbers) {
  const CommandTable table = sampleTable();
  const sim::ParseResult launch = table.parse("launch 40 60");
  ASSERT_TRUE(launch.command);
  EXPECT_EQ(launch.command->args[0].integer, 40);
  EXPECT_EQ(launch.command->args[1].integer, 60);
  const sim::ParseResult wait = table.parse("wait 2.25");
  ASSERT_TRUE(wait.command);
  EXPECT_DOUBLE_EQ(wait.command->args[0].number, 2.25);
}

TEST(SimCommand, SurvivesArbitraryBytes) {
  const CommandTable table = sampleTable();
  std::string line;
  // A fixed start value makes every run generate the same lines, so a failure can be repeated.
  unsigned state = 12345;
  for (int round = 0; round < 2000; ++round) {
    line.clear();
    const int length = static_cast<int>(state % 40);
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      const char alphabet[] = "launch wait video finish 0123456789.-+e \t#\x01\xff";
      // Uses the higher bits because the low bits of such a generator repeat after short periods.
      // The - 1 leaves out the literal's closing null character.
      line.push_back(alphabet[(state >> 16) % (sizeof alphabet - 1)]);
    }
    const sim::ParseResult result = table.parse(line);
    // Unless the result is empty, exactly one of command and error must be set; both together or
    // neither fails.
    EXPECT_TRUE(result.isEmpty() || result.command.has_value() != !result.error.empty()) << line;
  }
  // One character over the limit. The line is no known command either, so the message shows that
  // length is judged first.
  EXPECT_NE(table.parse(std::string(CommandTable::kMaxLineLength + 1, 'a')).error.find("longer"),
            std::string::npos);
}

}  // namespace
