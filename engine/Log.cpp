/*
 * Every log call ends in emit, which shows the line on standard error or through the installed
 * writer if its level allows, then appends it to the kept history. The history, the once-only
 * texts and the output settings share one LogState. takeLogLines cuts the history back into
 * strings and empties it, but the once-only texts last until resetLog, which in turn leaves the
 * output settings alone.
 */
#include "engine/Log.hpp"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string_view>

namespace engine {
namespace {

// The kept lines live end to end in one text with their end offsets beside it, so logging a line
// costs no allocation of its own: the board writes hundreds of short lines in one touch.
struct LogState {
  std::string text;
  std::vector<size_t> ends;
  std::set<std::string, std::less<>> seenOnce;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Debug;
  LogWriter writer = nullptr;
};

// Built on first use, so a static initialiser in another source file can log before main.
LogState& state() {
  static LogState instance;
  return instance;
}

// Keep a bounded history so a long soak cannot grow memory without end.
constexpr size_t kMaxKeptLines = 200000;

// Offsets are rebased after the cut: ends {3, 5, 9, 12} drops two lines, cuts 5 characters and
// leaves {4, 7}. Needs at least two lines, since `dropped - 1` would wrap below that.
void dropOldestHalf(LogState& s) {
  const size_t dropped = s.ends.size() / 2;
  const size_t cut = s.ends[dropped - 1];
  s.text.erase(0, cut);
  s.ends.erase(s.ends.begin(), s.ends.begin() + static_cast<std::ptrdiff_t>(dropped));
  for (size_t& end : s.ends) {
    end -= cut;
  }
}

void emit(LogLevel level, std::string_view line) {
  LogState& s = state();
  if (s.toStderr && level >= s.stderrLevel) {
    if (s.writer != nullptr) {
      s.writer(line);
    } else {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
  }
  // Halving, rather than dropping one line per call, keeps the costly shift of the text rare: once
  // full, it happens every 100000 lines.
  if (s.ends.size() >= kMaxKeptLines) {
    dropOldestHalf(s);
  }
  s.text.append(line);
  s.ends.push_back(s.text.size());
}

// Formats into `buffer` when the line fits (most do, so they are formatted once), else into `spill`.
std::string_view formatLine(char (&buffer)[256], std::string& spill, const char* format, va_list args) {
  // vsnprintf uses up the list it is given, so the first pass takes a copy and `args` stays fresh
  // for the second.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (length <= 0) {
    return {};
  }
  // `length` leaves out the terminator, so 255 characters still fit and 256 go to `spill`.
  if (static_cast<size_t>(length) < sizeof buffer) {
    return {buffer, static_cast<size_t>(length)};
  }
  spill.assign(static_cast<size_t>(length), '\0');
  std::vsnprintf(spill.data(), spill.size() + 1, format, args);
  return spill;
}

void emitFormatted(LogLevel level, const char* format, va_list args) {
  char buffer[256];
  std::string spill;
  emit(level, formatLine(buffer, spill, format, args));
}

void emitFormattedOnce(LogLevel level, const char* format, va_list args) {
  char buffer[256];
  std::string spill;
  const std::string_view line = formatLine(buffer, spill, format, args);
  // The text alone is the key: once logged at debug level through logOnce, it is also silent
  // through logWarningOnce.
  if (state().seenOnce.emplace(line).second) {
    emit(level, line);
  }
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emitFormatted(LogLevel::Debug, format, args);
  va_end(args);
}

void logWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emitFormatted(LogLevel::Warning, format, args);
  va_end(args);
}

void logError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emitFormatted(LogLevel::Error, format, args);
  va_end(args);
}

void logOnce(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emitFormattedOnce(LogLevel::Debug, format, args);
  va_end(args);
}

void logWarningOnce(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emitFormattedOnce(LogLevel::Warning, format, args);
  va_end(args);
}

void logLine(std::string_view line) {
  emit(LogLevel::Debug, line);
}

void logNumbered(std::string_view prefix, long value) {
  char buffer[256];
  // Cuts the prefix to 232 characters; the 24 left hold any 64-bit long (at most 20 with its
  // sign), so to_chars cannot run out of room.
  const size_t kept = std::min(prefix.size(), sizeof buffer - 24);
  prefix.copy(buffer, kept);
  const auto [end, status] = std::to_chars(buffer + kept, buffer + sizeof buffer, value);
  (void)status;
  emit(LogLevel::Debug, {buffer, static_cast<size_t>(end - buffer)});
}

std::vector<std::string> takeLogLines() {
  LogState& s = state();
  std::vector<std::string> taken;
  taken.reserve(s.ends.size());
  size_t start = 0;
  for (const size_t end : s.ends) {
    taken.emplace_back(s.text, start, end - start);
    start = end;
  }
  s.text.clear();
  s.ends.clear();
  return taken;
}

void setLogToStderr(bool enabled) {
  state().toStderr = enabled;
}

void setLogWriter(LogWriter writer) {
  state().writer = writer;
}

void setStderrLogLevel(LogLevel lowest) {
  state().stderrLevel = lowest;
}

void resetLog() {
  state().text.clear();
  state().ends.clear();
  state().seenOnce.clear();
}

}  // namespace engine
