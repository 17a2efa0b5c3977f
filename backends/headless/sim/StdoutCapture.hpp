#pragma once

#include <cstdio>
#include <string>

namespace sim {

// Takes over file descriptor 1 so that what the game prints goes to an unlinked temporary file,
// while the driver's answers go to the original standard output. Undone when it goes.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // False when the capture could not be set up (then standard output is left as it was).
  bool isActive() const { return active_; }
  // What was printed since the last take (at most kMaxTaken bytes; the rest is dropped and marked).
  std::string take();
  // Writes one answer line to the original standard output. False, with errno set, when it could
  // not be written whole (a full disk, a closed reader).
  bool answer(const std::string& line);

  static constexpr size_t kMaxTaken = 1 << 20;

 private:
  bool active_ = false;
  int answerFd_ = -1;
  int captureFd_ = -1;
  long long readOffset_ = 0;
};

}  // namespace sim
