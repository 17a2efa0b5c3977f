#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Json.hpp"
#include "tests/support/SimProgram.hpp"

namespace e2e {

using testing_support::Json;

// One running velmora-sim program, driven line by line: send a command, read its one answer line.
// Its data folder is a fresh temporary one that the program removes when it ends. Ending the
// session quits the program and checks that it ended normally.
class SimSession {
 public:
  // Starts the program with `--seed seed` and the extra arguments.
  explicit SimSession(std::uint32_t seed, std::vector<std::string> extraArgs = {});
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // False when the program could not be started or has ended.
  bool isRunning() const { return program_.isRunning(); }
  // The program's process id.
  pid_t pid() const { return program_.pid(); }

  // Sends one command and returns its answer line ("" when the program has gone).
  std::string send(const std::string& line) { return program_.send(line); }
  // Sends a command that must answer "ok" (a failed check otherwise).
  void expectOk(const std::string& line);
  // The state object (a null value, with a failed check, when the answer is not JSON).
  Json state();

  // Builds a board for `level` and leaves it ready for play. The first board of a run opens the
  // help popup, which pauses the board; a second board built at once does not, so the first one
  // is built and thrown away here. This is the one place that knows about that.
  Json openLevel(int level, bool timerMode = false);

  // Writes a command and returns at once, without its answer (it may still be running).
  void sendWithoutAnswer(const std::string& line) { program_.sendWithoutAnswer(line); }
  // Ends the program with SIGKILL, as a crash or a power cut would, and waits for it.
  void kill();

  // Taps at a window pixel.
  void tap(double x, double y);
  // Advances the simulated clock.
  void wait(double seconds);

 private:
  testing_support::SimProgram program_;
  bool killed_ = false;
};

}  // namespace e2e
