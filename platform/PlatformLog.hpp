#pragma once

#include <string>
#include <vector>

namespace platform {

// Priorities of the platform's own log, lowest first.
enum class LogPriority { Verbose, Debug, Info, Warn, Error };

// The platform's log (not the engine's): one line "D/tag: text" on standard error per call, also
// kept in memory, whatever its priority, for tests and the headless driver.
void platformLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Lines written since the last call, oldest first, as they appeared on standard error.
std::vector<std::string> takePlatformLogLines();

// Standard error output can be switched off (tests, the headless driver).
void setPlatformLogToStderr(bool enabled);

// Standard error shows only lines at `lowest` or above (at first every line, Verbose); the lines
// kept in memory are all of them.
void setPlatformLogStderrPriority(LogPriority lowest);

}  // namespace platform
