/*
 * Sets how much the engine's log and the platform's log write to standard error, keeping the two
 * at matching levels.
 */
#include "backends/desktop/TerminalLog.hpp"

#include <string_view>

#include "engine/Log.hpp"
#include "platform/PlatformLog.hpp"

namespace desktop {

void chooseTerminalLog(bool verbose, const char* environment) {
  // An unset variable becomes an empty string, so unset and empty both mean the default and
  // neither draws the warning below.
  const std::string_view asked = environment != nullptr ? environment : "";
  const bool everyLine = verbose || asked == "debug";
  engine::setStderrLogLevel(everyLine ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  platform::setPlatformLogStderrPriority(everyLine ? platform::LogPriority::Verbose
                                                   : platform::LogPriority::Warn);
  // Comes after the levels are set, and a warning passes at either level, so it reaches the
  // terminal. `environment` cannot be null here, because `asked` is not empty.
  if (!asked.empty() && asked != "debug" && asked != "warning") {
    engine::logWarning(
        "VELMORA_LOG=%s is not known (debug shows every line, warning the warnings and "
        "errors only): showing %s",
        environment, everyLine ? "every line" : "the warnings and errors");
  }
}

}  // namespace desktop
