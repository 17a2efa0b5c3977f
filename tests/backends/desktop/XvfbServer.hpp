#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

// A private X server for a test: Xvfb picks a free display number itself (-displayfd) and tells
// us which; DISPLAY is pointed at it while the server lives, and it is stopped at the end.
class XvfbServer {
 public:
  // `screen` is Xvfb's WxHxDEPTH of its one screen.
  explicit XvfbServer(std::string screen = "1280x800x24") : screen_(std::move(screen)) { start(); }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (hadDisplay_) {
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool isRunning() const { return !display_.empty(); }
  // ":N", or empty when no server could be started.
  const std::string& display() const { return display_; }
  // Why no server runs.
  const std::string& failure() const { return failure_; }

 private:
  void start() {
    if (const char* old = getenv("DISPLAY")) {
      hadDisplay_ = true;
      oldDisplay_ = old;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      failure_ = "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ < 0) {
      failure_ = "no fork";
      return;
    }
    if (pid_ == 0) {
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: an X server resets itself whenever its last client goes, and a connection made
      // during the reset is refused. A test polls the server with short connections of its own while
      // a game starts (or just after one ended), so without it the game could find no display.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen_.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // Xvfb writes the display number and a newline once it accepts connections.
    while (number.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
      char buffer[16];
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) {
        break;
      }
      number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      failure_ = "Xvfb could not be started (is the xvfb package installed?)";
      return;
    }
    number.erase(number.find('\n'));
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  pid_t pid_ = -1;
  std::string screen_;
  std::string display_;
  std::string failure_;
  bool hadDisplay_ = false;
  std::string oldDisplay_;
};
