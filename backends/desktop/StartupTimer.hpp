#pragma once

#include <chrono>
#include <cstdint>

namespace desktop {

// Times the start-up for measurements: once armed, the first frame shown prints "startup: first
// frame shown T ms after start (clock S)", T from the start given, S the wall clock in seconds,
// and asks for the window to close.
class StartupTimer {
 public:
  void arm(std::chrono::steady_clock::time_point started) {
    armed_ = true;
    started_ = started;
  }
  // Frame `frame` (from 1) is shown; true when the measurement is done and the window should close.
  bool frameShown(std::uint64_t frame) const;

 private:
  bool armed_ = false;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace desktop
