#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace desktop {

// One line of text worked out in a short-lived child process, forked when this is made: whatever
// the work loads (a GL driver, a compiler) goes with the child, and a child that crashes or hangs
// cannot take the program with it. The child answers through a pipe; the parent waits for the
// answer no longer than `limit` from the fork, and ends and reaps the child whatever happens. Having
// answered, the child waits to be ended: what it holds (a connection to the display) goes only once
// the parent is done with the answer.
// Fork only while this process runs one thread and has not started SDL: the child runs `work`
// with a copy of everything, the other threads' locks included.
class ChildAnswer {
 public:
  // What came of the child: its line, or why there is none.
  struct Outcome {
    bool answered = false;
    std::string line;     // without its newline, when answered
    std::string failure;  // when not: "it ended by Segmentation fault", "no answer within 5000 ms", ...
  };

  // `work` runs in the child, and its result (one line: a newline in it ends the answer there) is
  // the answer.
  ChildAnswer(const std::function<std::string()>& work, std::chrono::milliseconds limit);
  // Ends the child if it still runs, and reaps it.
  ~ChildAnswer();
  ChildAnswer(const ChildAnswer&) = delete;
  ChildAnswer& operator=(const ChildAnswer&) = delete;

  // Waits for the answer (once; later calls give the same outcome).
  const Outcome& wait();
  // The answer is not needed: the child is ended now.
  void abandon();

 private:
  // Reaps the child (ending it first when `end`), and gives its wait status.
  int reap(bool end);

  pid_t pid_ = -1;
  int answerPipe_ = -1;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds limit_;
  bool waited_ = false;
  Outcome outcome_;
};

}  // namespace desktop
