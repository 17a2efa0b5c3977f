/*
 * Reads a script's text into a list of steps, and builds the one-line report of the process's
 * memory. The parser takes a line at a time, splits it into words and lets the first word choose
 * the step and how many words may follow. The first bad line stops it with a message that carries
 * the line's number. The report draws on /proc and glibc's allocator, and shows -1 for a figure it
 * can't get.
 */
#include "backends/desktop/InputScript.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {
namespace {

// Splits a line at spaces and tabs.
std::vector<std::string_view> words(std::string_view line) {
  // The words are views into the caller's text, so they hold only while that text lives.
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
      ++at;
    }
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
      ++at;
    }
    // Blanks at the end of a line leave `start` at the line's end; without this test they would
    // add an empty word.
    if (at > start) {
      out.push_back(line.substr(start, at - start));
    }
  }
  return out;
}

// "12.5" is refused because parsing stops at the point; a minus sign is accepted.
bool parseNumber(std::string_view text, int& value) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size();
}

bool parseSeconds(std::string_view text, double& value) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan" as doubles, hence the isfinite test.
  return status == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= 0.0;
}

// The value of a "Name:   123 kB" line of /proc/self/status, in kB; -1 when absent.
long statusField(const char* name) {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) {
    return -1;
  }
  long value = -1;
  char line[256];
  const std::size_t length = std::strlen(name);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    // The colon must follow directly, so a longer field name that merely begins with `name`
    // doesn't match.
    if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
      // strtol skips the blanks before the number and stops at " kB".
      value = std::strtol(line + length + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(file);
  return value;
}

}  // namespace

std::optional<std::vector<ScriptStep>> parseInputScript(std::string_view text, std::string& error) {
  std::vector<ScriptStep> steps;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline gives npos: it is taken whole, and the emptied text ends the
    // loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and comments are skipped, so that errors give the line's place in
    // the file.
    ++lineNumber;
    // words() doesn't split at a carriage return, so with Windows line ends "quit" would otherwise
    // be an unknown step.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::vector<std::string_view> parts = words(line);
    // A # counts only at the start of the first word; after a step it is one word too many.
    if (parts.empty() || parts[0].front() == '#') {
      continue;
    }
    const auto fail = [&](const char* what) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return std::nullopt;
    };
    ScriptStep step;
    const std::string_view command = parts[0];
    if (command == "wait") {
      step.kind = ScriptStep::Kind::Wait;
      if (parts.size() != 2 || !parseSeconds(parts[1], step.seconds)) {
        return fail("wait takes a number of seconds, 0 or more");
      }
    } else if (command == "tap") {
      step.kind = ScriptStep::Kind::Tap;
      if (parts.size() != 3 || !parseNumber(parts[1], step.x) || !parseNumber(parts[2], step.y)) {
        return fail("tap takes two whole numbers, X and Y in window pixels");
      }
    } else if (command == "key") {
      step.kind = ScriptStep::Kind::Escape;
      if (parts.size() != 2 || parts[1] != "escape") {
        return fail("key takes escape");
      }
    } else if (command == "screenshot") {
      step.kind = ScriptStep::Kind::Screenshot;
      if (parts.size() != 2) {
        return fail("screenshot takes a file name");
      }
      // Copied, since the step outlives the view. The name can't contain blanks, as words() would
      // split it.
      step.path = std::string(parts[1]);
    } else if (command == "memory" || command == "frames" || command == "quit") {
      step.kind = command == "memory"   ? ScriptStep::Kind::Memory
                  : command == "frames" ? ScriptStep::Kind::Frames
                                        : ScriptStep::Kind::Quit;
      if (parts.size() != 1) {
        return fail("memory, frames and quit take nothing");
      }
    } else {
      return fail("unknown step (wait, tap, key, memory, frames, screenshot or quit)");
    }
    steps.push_back(step);
  }
  // A script with no steps gives an empty list, not nullopt.
  return steps;
}

std::string memoryReport() {
  long heapUsed = -1;
  long heapHeld = -1;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  // Blocks mapped on their own lie outside `arena`, so hblkhd is added to both sums. The division
  // turns bytes into whole kB, rounding down.
  heapUsed = static_cast<long>((info.uordblks + info.hblkhd) / 1024);
  heapHeld = static_cast<long>((info.arena + info.hblkhd) / 1024);
#endif
  // Room enough: 51 fixed characters and four 64-bit numbers of up to 20 each make 131, plus the
  // terminator.
  char text[160];
  std::snprintf(text, sizeof text, "memory: rss_kb=%ld hwm_kb=%ld heap_used_kb=%ld heap_held_kb=%ld",
                statusField("VmRSS"), statusField("VmHWM"), heapUsed, heapHeld);
  return text;
}

}  // namespace desktop
