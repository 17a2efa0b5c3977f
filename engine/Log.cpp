#include "engine/Log.hpp"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace engine {
namespace {

struct LogState {
  std::vector<std::string> lines;
  std::set<std::string> seenOnce;
  bool toStderr = true;
};

LogState& state() {
  static LogState instance;
  return instance;
}

std::string formatLine(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) {
    return {};
  }
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

void emit(std::string line) {
  LogState& s = state();
  if (s.toStderr) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  // Keep a bounded history so a long soak cannot grow memory without end.
  constexpr size_t kMaxKept = 200000;
  if (s.lines.size() >= kMaxKept) {
    s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKept / 2);
  }
  s.lines.push_back(std::move(line));
}

}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = formatLine(format, args);
  va_end(args);
  emit(std::move(line));
}

void logOnce(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = formatLine(format, args);
  va_end(args);
  if (state().seenOnce.insert(line).second) {
    emit(std::move(line));
  }
}

std::vector<std::string> takeLogLines() {
  std::vector<std::string> taken;
  taken.swap(state().lines);
  return taken;
}

void setLogToStderr(bool enabled) { state().toStderr = enabled; }

void resetLog() {
  state().lines.clear();
  state().seenOnce.clear();
}

}  // namespace engine
