/*
 * Runs a child process with its input and output on pipes and talks to it line by line. A send
 * writes one line and takes one line back through readLine, which keeps bytes read ahead in
 * buffer_ for the next call. ended_ is set when the output ends, a write fails or finish runs, and
 * from then on sending does nothing. The destructor and kill both go through finish, which reaps
 * the child once.
 */
#include "tests/support/SimProgram.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace testing_support {

SimProgram::SimProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of `words`, which must stay unchanged until the spawn is
  // done.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  int in[2];
  int out[2];
  if (pipe(in) != 0) {
    ADD_FAILURE() << "couldn't make a pipe: " << std::strerror(errno);
    return;
  }
  if (pipe(out) != 0) {
    ADD_FAILURE() << "couldn't make a pipe: " << std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return;
  }
  // A program that has died must not kill the test with SIGPIPE; its answers just stop.
  signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // If the child kept the writing end of its own input open, it would never see that input end.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. With out[1] still open here, readLine would never see
  // the end of the output.
  close(in[0]);
  close(out[1]);
  toProgram_ = in[1];
  fromProgram_ = out[0];
  // posix_spawn returns its error number instead of setting errno.
  if (error != 0) {
    ADD_FAILURE() << "couldn't start " << program << ": " << std::strerror(error);
    pid_ = -1;
    ended_ = true;
  }
}

SimProgram::~SimProgram() {
  // finish waits without a limit, so a child that may still be running is killed first. The
  // reaped_ check keeps the signal from a process id the system may have given out again.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
  }
  finish();
}

void SimProgram::closeInput() {
  if (toProgram_ >= 0) {
    close(toProgram_);
    toProgram_ = -1;
  }
}

bool SimProgram::readLine(std::string& line) {
  for (;;) {
    // Complete lines already in the buffer come first, even after the output has ended.
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    if (fromProgram_ < 0) {
      return false;
    }
    char chunk[65536];
    const ssize_t count = read(fromProgram_, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      ended_ = true;
      // A last line without its line end still counts.
      if (!buffer_.empty()) {
        line = std::move(buffer_);
        buffer_.clear();
        return true;
      }
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(count));
  }
}

void SimProgram::sendWithoutAnswer(const std::string& line) {
  if (!isRunning() || toProgram_ < 0) {
    return;
  }
  const std::string text = line + "\n";
  if (write(toProgram_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    ended_ = true;
  }
}

// A pipe may accept only part of the text, so each pass carries on from the bytes already written.
void SimProgram::writeRaw(const std::string& text) {
  size_t written = 0;
  while (isRunning() && toProgram_ >= 0 && written < text.size()) {
    const ssize_t count = write(toProgram_, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      ended_ = true;
      return;
    }
    written += static_cast<size_t>(count);
  }
}

std::string SimProgram::send(const std::string& line) {
  if (!isRunning()) {
    return "";
  }
  sendWithoutAnswer(line);
  if (ended_) {
    ADD_FAILURE() << "the program stopped reading at: " << line;
    return "";
  }
  std::string answer;
  if (!readLine(answer)) {
    ADD_FAILURE() << "the program gave no answer to: " << line;
    return "";
  }
  return answer;
}

std::vector<std::string> SimProgram::readToEnd() {
  // Must come before reading: a program that waits for more commands would keep its output open,
  // and the loop below would block.
  closeInput();
  std::vector<std::string> lines;
  std::string line;
  while (readLine(line)) {
    lines.push_back(std::move(line));
  }
  return lines;
}

// Safe to repeat: the closed pipes are marked -1 and the stored status is returned without a
// second wait.
int SimProgram::finish() {
  closeInput();
  if (fromProgram_ >= 0) {
    close(fromProgram_);
    fromProgram_ = -1;
  }
  ended_ = true;
  if (pid_ > 0 && !reaped_) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return status_;
}

void SimProgram::kill() {
  if (pid_ <= 0 || reaped_) {
    return;
  }
  ::kill(pid_, SIGKILL);
  finish();
}

SimRun runToEnd(const std::string& program, const std::vector<std::string>& args) {
  SimProgram running(program, args);
  SimRun run;
  // Output is read before finish, which closes the pipe and would lose it.
  run.lines = running.readToEnd();
  run.status = running.finish();
  return run;
}

}  // namespace testing_support
