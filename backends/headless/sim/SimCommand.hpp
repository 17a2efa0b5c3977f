#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What an argument must look like.
enum class ArgKind {
  Integer,  // a whole number within [min, max]
  Number,   // a finite decimal number within [min, max]
  Word,     // any token without blanks or control characters
};

struct ArgSyntax {
  std::string name;  // shown in messages: "W", "S", "FILE.png"
  ArgKind kind = ArgKind::Word;
  double min = 0.0;
  double max = 0.0;
  // For a Word: the values allowed, when the list is not empty.
  std::vector<std::string> choices;
};

// One command of the driver: its name (one or more words, as in "video finish"), its arguments
// in order, and how many of them may be given (for "launch [W H]": 0 or 2).
struct CommandSyntax {
  std::string name;
  std::vector<ArgSyntax> args;
  std::vector<int> allowedCounts;  // empty: exactly args.size()
  std::string usage;               // "launch [W H]"
};

struct Arg {
  std::string text;
  double number = 0.0;       // Integer and Number
  std::int64_t integer = 0;  // Integer
};

struct Command {
  std::string name;
  std::vector<Arg> args;
};

// The outcome of parsing one line: a command, nothing (a blank or "#" comment line), or an error
// message (without the "error: " prefix).
struct ParseResult {
  std::optional<Command> command;
  std::string error;
  bool isEmpty() const { return !command && error.empty(); }
};

// The commands the driver knows. Parsing is pure: it checks a line against the table and changes
// nothing, so it can be tested (and fuzzed) on its own.
class CommandTable {
 public:
  // Adds a command; a name already known is a programming error.
  void add(CommandSyntax syntax);
  const CommandSyntax* find(std::string_view name) const;
  const std::vector<CommandSyntax>& commands() const { return commands_; }

  ParseResult parse(std::string_view line) const;

  static constexpr size_t kMaxLineLength = 4096;

 private:
  std::vector<CommandSyntax> commands_;
};

// Splits at blanks (spaces and tabs).
std::vector<std::string_view> splitWords(std::string_view line);

}  // namespace sim
