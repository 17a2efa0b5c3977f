/*
 * Formats each call into one line, prints it if the switch and the priority threshold allow, and
 * keeps it in memory either way. Settings and kept lines share one process-wide state; taking the
 * lines leaves the settings alone.
 */
#include "platform/PlatformLog.hpp"

#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

struct LogState {
  std::vector<std::string> lines;
  bool toStderr = true;
  LogPriority stderrPriority = LogPriority::Verbose;
};

LogState& state() {
  static LogState instance;
  return instance;
}

char priorityLetter(LogPriority priority) {
  switch (priority) {
    case LogPriority::Verbose:
      return 'V';
    case LogPriority::Debug:
      return 'D';
    case LogPriority::Info:
      return 'I';
    case LogPriority::Warn:
      return 'W';
    case LogPriority::Error:
      return 'E';
  }
  return '?';
}

}  // namespace

void platformLog(LogPriority priority, const char* tag, const char* format, ...) {
  // Longer text is cut to 1023 characters and the terminator; the prefix is added afterwards, so
  // it takes no room here.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string line;
  line += priorityLetter(priority);
  line += '/';
  line += tag;
  line += ": ";
  line += text;
  LogState& s = state();
  if (s.toStderr && priority >= s.stderrPriority) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  constexpr size_t kMaxKept = 10000;
  // At 10000 kept lines the oldest 5000 go at once, so the vector is seldom shifted; the new line
  // then makes 5001.
  if (s.lines.size() >= kMaxKept) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKept / 2);
  }
  s.lines.push_back(std::move(line));
}

std::vector<std::string> takePlatformLogLines() {
  std::vector<std::string> taken;
  taken.swap(state().lines);
  return taken;
}

void setPlatformLogToStderr(bool enabled) {
  state().toStderr = enabled;
}

void setPlatformLogStderrPriority(LogPriority lowest) {
  state().stderrPriority = lowest;
}

}  // namespace platform
