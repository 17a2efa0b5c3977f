#include "backends/desktop/ChildAnswer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace desktop {
namespace {

// Writes all of `text`; false when the pipe would not take it.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// A parent that neither ends its child nor dies is a fault of its own; the child does not wait on it
// for ever.
constexpr unsigned kLongestWaitForParent = 120;

[[noreturn]] void answerAndWait(int fd, pid_t parent, const std::function<std::string()>& work,
                                std::chrono::milliseconds limit) {
  // A child the parent no longer waits for must not live on: not when the parent is killed, and
  // not when the work hangs past the time the parent gives it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) {
    _exit(1);
  }
  alarm(static_cast<unsigned>(limit.count() / 1000 + 2));
  std::string line = work();
  line.erase(std::min(line.find('\n'), line.size()));
  line += '\n';
  if (!writeAll(fd, line)) {
    _exit(1);
  }
  // The child stays until the parent ends it, so that what it holds goes only once the parent has
  // what it needs: an X server resets when its last client leaves and refuses connections
  // meanwhile, and this child may be that client while the parent is still to connect.
  alarm(kLongestWaitForParent);
  for (;;) {
    pause();
  }
}

}  // namespace

ChildAnswer::ChildAnswer(const std::function<std::string()>& work, std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit), limit_(limit) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    outcome_.failure = std::string("it could not be started (no pipe: ") + std::strerror(errno) + ")";
    waited_ = true;
    return;
  }
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    answerAndWait(fds[1], parent, work, limit);
  }
  close(fds[1]);
  if (pid_ < 0) {
    outcome_.failure = std::string("it could not be started (no fork: ") + std::strerror(errno) + ")";
    close(fds[0]);
    waited_ = true;
    return;
  }
  answerPipe_ = fds[0];
}

ChildAnswer::~ChildAnswer() {
  abandon();
}

const ChildAnswer::Outcome& ChildAnswer::wait() {
  if (waited_) {
    return outcome_;
  }
  waited_ = true;
  std::string text;
  bool ended = false;  // the child closed its end: it has gone
  while (text.find('\n') == std::string::npos && !ended) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    pollfd ready{answerPipe_, POLLIN, 0};
    const int polled =
        poll(&ready, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count())));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      break;  // the time is up
    }
    char buffer[512];
    const ssize_t got = read(answerPipe_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      ended = true;
    } else {
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(answerPipe_);
  answerPipe_ = -1;
  const std::size_t newline = text.find('\n');
  if (newline != std::string::npos) {
    outcome_.answered = true;
    outcome_.line = text.substr(0, newline);
    reap(true);  // its work is done; whatever it still does is not needed
    return outcome_;
  }
  if (!ended) {
    reap(true);
    outcome_.failure = "no answer within " + std::to_string(limit_.count()) + " ms";
    return outcome_;
  }
  const int status = reap(false);
  if (WIFSIGNALED(status)) {
    outcome_.failure = std::string("it ended by ") + strsignal(WTERMSIG(status));
  } else {
    outcome_.failure = "it ended with status " + std::to_string(WEXITSTATUS(status)) + " without answering";
  }
  return outcome_;
}

void ChildAnswer::abandon() {
  if (!waited_) {
    waited_ = true;
    outcome_.failure = "not waited for";
  }
  if (answerPipe_ >= 0) {
    close(answerPipe_);
    answerPipe_ = -1;
  }
  reap(true);
}

int ChildAnswer::reap(bool end) {
  if (pid_ <= 0) {
    return 0;
  }
  if (end) {
    kill(pid_, SIGKILL);
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

}  // namespace desktop
