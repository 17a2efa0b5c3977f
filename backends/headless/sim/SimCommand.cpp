/*
 * Turns one text line into a checked command without running it. The line is trimmed, split at
 * blanks, matched to the longest registered name, and its remaining words are checked one by one
 * against that command's argument rules. The outcome is a command, an error message or neither,
 * and the table stays as it was. Commands must be added before lines that use them are parsed.
 */
#include "backends/headless/sim/SimCommand.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sim {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// %g drops trailing zeros, so messages show 16384 or 0.5 instead of a fixed run of decimals.
std::string formatBound(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string rangeText(const ArgSyntax& syntax) {
  return "from " + formatBound(syntax.min) + " to " + formatBound(syntax.max);
}

// Fills `arg` from one word and returns the complaint, or nullopt when the word fits. The text is
// stored before any check because the messages quote it and strtod needs its terminating null.
std::optional<std::string> checkArgument(const ArgSyntax& syntax, std::string_view word, Arg& arg) {
  arg.text = std::string(word);
  switch (syntax.kind) {
    case ArgKind::Integer: {
      std::int64_t value = 0;
      const char* begin = word.data();
      const char* end = word.data() + word.size();
      // from_chars takes no leading plus, so it is stepped over: "+12" gives 12, while a lone "+"
      // leaves nothing to read and is refused.
      if (!word.empty() && *begin == '+') {
        ++begin;
      }
      const auto [stop, error] = std::from_chars(begin, end, value);
      // Reading must reach the end of the word, so "12x" fails although 12 was read. A value too
      // big for 64 bits comes back as an error code.
      if (error != std::errc{} || stop != end || begin == end || static_cast<double>(value) < syntax.min ||
          static_cast<double>(value) > syntax.max) {
        return syntax.name + " must be a whole number " + rangeText(syntax) + ", not \"" + arg.text + "\"";
      }
      arg.integer = value;
      arg.number = static_cast<double>(value);
      return std::nullopt;
    }
    case ArgKind::Number: {
      // strtod would take "inf", "nan" and hexadecimal forms: allow only plain decimals.
      const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
      });
      char* stop = nullptr;
      const double value = plain ? std::strtod(arg.text.c_str(), &stop) : 0.0;
      // The character filter still lets odd shapes through: "1.2.3" stops strtod at the second
      // dot, and "1e999" overflows to infinity, which isfinite refuses.
      if (!plain || stop != arg.text.c_str() + arg.text.size() || !std::isfinite(value) ||
          value < syntax.min || value > syntax.max) {
        return syntax.name + " must be a number " + rangeText(syntax) + ", not \"" + arg.text + "\"";
      }
      arg.number = value;
      return std::nullopt;
    }
    case ArgKind::Word:
      if (!syntax.choices.empty() &&
          std::find(syntax.choices.begin(), syntax.choices.end(), word) == syntax.choices.end()) {
        std::string allowed;
        for (const std::string& choice : syntax.choices) {
          allowed += (allowed.empty() ? "" : ", ") + choice;
        }
        return syntax.name + " must be one of " + allowed + ", not \"" + arg.text + "\"";
      }
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// The views point into the caller's text and hold no copy, so they last only as long as it does.
// Runs of blanks never yield an empty word, which lets callers read a word's first character
// unchecked.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i])) {
      ++i;
    }
    if (i > start) {
      words.push_back(line.substr(start, i - start));
    }
  }
  return words;
}

void CommandTable::add(CommandSyntax syntax) {
  assert(find(syntax.name) == nullptr && "a command name is registered once");
  commands_.push_back(std::move(syntax));
}

const CommandSyntax* CommandTable::find(std::string_view name) const {
  for (const CommandSyntax& syntax : commands_) {
    if (syntax.name == name) {
      return &syntax;
    }
  }
  return nullptr;
}

ParseResult CommandTable::parse(std::string_view line) const {
  ParseResult result;
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.size() > kMaxLineLength) {
    result.error = "line longer than " + std::to_string(kMaxLineLength) + " characters";
    return result;
  }
  // Tabs pass because they separate words. The unsigned cast keeps bytes from 0x80 up out of the
  // control range, so UTF-8 text is accepted.
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      result.error = "control character in the line";
      return result;
    }
  }
  const std::vector<std::string_view> words = splitWords(line);
  if (words.empty() || words.front().front() == '#') {
    return result;
  }

  // The longest command name that the line starts with ("video finish" before "video").
  const CommandSyntax* match = nullptr;
  // Only a longer name replaces the current match. For "video finish skipped", the name "video
  // finish" matches with two words, leaving one argument.
  size_t nameWords = 0;
  for (const CommandSyntax& syntax : commands_) {
    const std::vector<std::string_view> name = splitWords(syntax.name);
    if (name.size() <= words.size() && name.size() > nameWords &&
        std::equal(name.begin(), name.end(), words.begin())) {
      match = &syntax;
      nameWords = name.size();
    }
  }
  if (match == nullptr) {
    std::string shown(words.front().substr(0, 64));
    // A command family ("video ...") is named even when its second word is wrong.
    for (const CommandSyntax& syntax : commands_) {
      if (splitWords(syntax.name).front() == words.front()) {
        result.error = "unknown command \"" + std::string(line.substr(0, 64)) + "\"";
        return result;
      }
    }
    result.error = "unknown command \"" + shown + "\"";
    return result;
  }

  const int given = static_cast<int>(words.size() - nameWords);
  // An empty list means every argument is required. With {0, 2}, as for "launch [W H]", "launch
  // 800" gives one argument and is refused. No allowed count may exceed args.size(), since the
  // loop below indexes args with it.
  const std::vector<int> allowed = match->allowedCounts.empty()
                                       ? std::vector<int>{static_cast<int>(match->args.size())}
                                       : match->allowedCounts;
  if (std::find(allowed.begin(), allowed.end(), given) == allowed.end()) {
    result.error = "wrong number of arguments: " + match->usage;
    return result;
  }

  Command command;
  command.name = match->name;
  for (int i = 0; i < given; ++i) {
    Arg arg;
    if (std::optional<std::string> error =
            checkArgument(match->args[static_cast<size_t>(i)], words[nameWords + i], arg)) {
      result.error = *error;
      return result;
    }
    command.args.push_back(std::move(arg));
  }
  // Set only once each argument has passed, so a result never holds both an error and a
  // half-filled command.
  result.command = std::move(command);
  return result;
}

}  // namespace sim
