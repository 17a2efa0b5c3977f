#include "backends/desktop/ChildAnswer.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/TempFolder.hpp"

namespace {

using desktop::ChildAnswer;
using testing_support::TempFolder;
using namespace std::chrono_literals;

// Long enough for any child that answers; the children that hang never answer, whatever the limit.
constexpr std::chrono::milliseconds kLimit = 20000ms;
constexpr std::chrono::milliseconds kShortLimit = 100ms;

// What the children do, each its own way of answering or failing to.
std::string answers() {
  return "drawn llvmpipe (LLVM 15.0.6, 256 bits)";
}
std::string answersTwoLines() {
  return "first line\nsecond line";
}
std::string answersNothing() {
  return "";
}
std::string dies() {
  std::abort();
}
std::string exitsUnanswered() {
  _exit(3);
}
std::string hangs() {
  for (;;) {
    pause();
  }
}

TEST(ChildAnswer, GivesTheChildsLineOrSaysWhyThereIsNone) {
  struct Case {
    const char* name;
    std::function<std::string()> work;
    std::chrono::milliseconds limit;
    bool answered;
    std::string said;  // the line, or the failure
  };
  const Case cases[] = {
      {"an answer", answers, kLimit, true, "drawn llvmpipe (LLVM 15.0.6, 256 bits)"},
      {"only the first line counts", answersTwoLines, kLimit, true, "first line"},
      {"an empty line is an answer", answersNothing, kLimit, true, ""},
      {"a child that dies (a crashing driver)", dies, kLimit, false, "it ended by Aborted"},
      {"a child that ends without a word", exitsUnanswered, kLimit, false,
       "it ended with status 3 without answering"},
      {"a child that hangs (a hung driver)", hangs, kShortLimit, false, "no answer within 100 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildAnswer child(c.work, c.limit);
    const ChildAnswer::Outcome& outcome = child.wait();
    EXPECT_EQ(outcome.answered, c.answered);
    EXPECT_EQ(outcome.answered ? outcome.line : outcome.failure, c.said);
    const ChildAnswer::Outcome& again = child.wait();
    EXPECT_EQ(again.answered, c.answered) << "a second wait gives the same outcome";
    EXPECT_EQ(again.answered ? again.line : again.failure, c.said);
  }
}

// Whether a process of this id still exists (a zombie counts: it has not been reaped).
bool processExists(pid_t pid) {
  return kill(pid, 0) == 0 || errno != ESRCH;
}

// A child that hangs is ended and reaped however its answer stops being wanted: past the limit, given
// up, or with the ChildAnswer gone. None lingers, not even as a zombie.
TEST(ChildAnswer, AChildThatHangsIsEndedAndReapedWhateverHappens) {
  TempFolder folder;
  const std::string pidFile = folder / "pid";
  // The child says who it is before it hangs: the test waits for that file, not for a time.
  const auto saysWhoThenHangs = [&pidFile]() -> std::string {
    {
      std::ofstream out(pidFile + ".part");
      out << getpid() << "\n";
    }
    std::rename((pidFile + ".part").c_str(), pidFile.c_str());
    return hangs();
  };
  const auto childPid = [&pidFile] {
    for (;;) {
      std::ifstream in(pidFile);
      pid_t pid = 0;
      if (in >> pid) {
        std::remove(pidFile.c_str());
        return pid;
      }
      usleep(1000);  // the child is starting: nothing to wait on but its file
    }
  };
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<ChildAnswer>&)> stop;
  };
  const Case cases[] = {
      {"past the limit", [](std::unique_ptr<ChildAnswer>& child) { child->wait(); }},
      {"given up", [](std::unique_ptr<ChildAnswer>& child) { child->abandon(); }},
      {"gone", [](std::unique_ptr<ChildAnswer>& child) { child.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = std::make_unique<ChildAnswer>(saysWhoThenHangs, kShortLimit);
    const pid_t pid = childPid();
    ASSERT_TRUE(processExists(pid));
    c.stop(child);
    EXPECT_FALSE(processExists(pid)) << "the child " << pid << " was ended and reaped";
  }
}

}  // namespace
