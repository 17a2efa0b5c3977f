#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/sim/Json.hpp"

namespace e2e {

// One running velmora-sim program, driven line by line: send a command, read its one answer line.
// Its data folder is a fresh temporary one that the program removes when it ends.
class SimSession {
 public:
  // Starts the program with `--seed seed` and the extra arguments.
  explicit SimSession(std::uint32_t seed, std::vector<std::string> extraArgs = {});
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // False when the program could not be started or has ended.
  bool isRunning() const { return pid_ > 0 && !ended_; }

  // Sends one command and returns its answer line ("" when the program has gone).
  std::string send(const std::string& line);
  // Sends a command that must answer "ok" (a failed check otherwise).
  void expectOk(const std::string& line);
  // The state object (a null value, with a failed check, when the answer is not JSON).
  Json state();

  // Builds a board for `level` and leaves it ready for play. The first board of a run opens the
  // help popup, which pauses the board; a second board built at once does not, so the first one
  // is built and thrown away here. This is the one place that knows about that.
  Json openLevel(int level, bool timerMode = false);

  // Writes a command and returns at once, without its answer (it may still be running).
  void sendWithoutAnswer(const std::string& line);
  // Ends the program with SIGKILL, as a crash or a power cut would, and waits for it.
  void kill();

  // Taps at a window pixel.
  void tap(double x, double y);
  // Advances the simulated clock.
  void wait(double seconds);

 private:
  bool readLine(std::string& line);

  pid_t pid_ = -1;
  int toSim_ = -1;
  int fromSim_ = -1;
  std::string buffer_;
  bool ended_ = false;
  bool killed_ = false;
};

}  // namespace e2e
