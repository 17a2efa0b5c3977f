#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How much a line matters: a developer's diagnostics, something a player or packager should know
// about (a file that could not be read, a window not opened as asked), or the game unable to go on.
enum class LogLevel { Debug, Warning, Error };

// The engine log: printf-style lines, written to standard error and kept in memory so that tests
// and the headless driver can read what happened. Every line is kept whatever its level; the level
// decides only whether standard error shows it (see setStderrLogLevel). log, logLine, logNumbered
// and logOnce write at debug level.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line at warning or error level.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs a line that is already made, with no formatting (for lines written hundreds of times a touch).
void logLine(std::string_view line);

// Logs `prefix` followed by `value` in decimal, as "%s%d" would, without printf's cost.
void logNumbered(std::string_view prefix, long value);

// Logs a line only the first time this exact text is logged in the process (missing files, for
// example, are reported once, not once per frame).
void logOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarningOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines logged since the last call, oldest first; clears the kept lines.
std::vector<std::string> takeLogLines();

// Standard error output can be switched off (the headless driver reports the lines itself).
void setLogToStderr(bool enabled);

// Standard error shows only lines at `lowest` or above (at first every line, Debug); the lines
// kept in memory are all of them.
void setStderrLogLevel(LogLevel lowest);

// Writes each line standard error would show (no newline) instead of standard error; nullptr
// goes back to standard error. For a platform whose standard error is slow: the browser's turns
// the output into text a character at a time before the page's console gets it.
using LogWriter = void (*)(std::string_view line);
void setLogWriter(LogWriter writer);

// Forgets the lines kept and the once-only texts seen (for tests).
void resetLog();

}  // namespace engine
