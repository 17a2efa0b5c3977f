/*
 * Prints how long the first frame took to appear, if armed.
 */
#include "backends/desktop/StartupTimer.hpp"

#include <cstdio>

namespace desktop {

bool StartupTimer::frameShown(std::uint64_t frame) const {
  if (!armed_ || frame != 1) {
    return false;
  }
  // The steady clock measures the interval, since setting the system time cannot disturb it; the
  // wall clock can be compared with other processes' times.
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
  const double wallClock =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::printf("startup: first frame shown %.1f ms after start (clock %.6f)\n", milliseconds, wallClock);
  std::fflush(stdout);
  return true;
}

}  // namespace desktop
