#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// A program (velmora-sim) running as a child process, its standard input and output on pipes:
// write a command line, read its answer line. Its standard error stays the test's own.
class SimProgram {
 public:
  // Starts `program` with `args`; a failed check when it cannot be started.
  SimProgram(const std::string& program, const std::vector<std::string>& args);
  // Ends a program still running with SIGKILL.
  ~SimProgram();
  SimProgram(const SimProgram&) = delete;
  SimProgram& operator=(const SimProgram&) = delete;

  // False when the program could not be started, has closed its output or was killed.
  bool isRunning() const { return pid_ > 0 && !ended_; }
  // The child's process id (-1 when it could not be started).
  pid_t pid() const { return pid_; }

  // Sends one line and returns the answer line: "" (and a failed check) when the program has gone.
  std::string send(const std::string& line);
  // Writes a line and returns at once, without its answer.
  void sendWithoutAnswer(const std::string& line);
  // Writes `text` as it is (no newline added), all of it unless the program stops reading.
  void writeRaw(const std::string& text);
  // The next line of output; false at its end.
  bool readLine(std::string& line);
  // Closes the program's input (it sees the end of its commands) and returns the rest of its output
  // as lines.
  std::vector<std::string> readToEnd();
  // Closes both pipes and waits for the program to end. Its exit status; -1 when a signal ended it.
  int finish();
  // Ends the program with SIGKILL, as a crash or a power cut would, and waits for it.
  void kill();

 private:
  void closeInput();

  pid_t pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
  std::string buffer_;
  bool ended_ = false;
  bool reaped_ = false;
  int status_ = -1;
};

// What a program run to its end gave: its exit status (-1 after a signal) and its output lines.
struct SimRun {
  int status = -1;
  std::vector<std::string> lines;
};

// Runs `program` with `args` and its input at its end (it reads no commands from it), to the end.
SimRun runToEnd(const std::string& program, const std::vector<std::string>& args);

}  // namespace testing_support
