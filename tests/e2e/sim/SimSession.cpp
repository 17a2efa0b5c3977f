#include "tests/e2e/sim/SimSession.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace e2e {

SimSession::SimSession(std::uint32_t seed, std::vector<std::string> extraArgs) {
  std::vector<std::string> args{VELMORA_SIM_PATH, "--seed", std::to_string(seed)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "couldn't make pipes: " << std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  toSim_ = in[1];
  fromSim_ = out[0];
  if (error != 0) {
    ADD_FAILURE() << "couldn't start " << argv[0] << ": " << std::strerror(error);
    pid_ = -1;
    return;
  }
  // A program that has died must not kill the test with SIGPIPE; its answers just stop.
  signal(SIGPIPE, SIG_IGN);
}

SimSession::~SimSession() {
  if (isRunning()) {
    send("quit");
  }
  if (toSim_ >= 0) {
    close(toSim_);
  }
  if (fromSim_ >= 0) {
    close(fromSim_);
  }
  if (pid_ > 0 && !killed_) {
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "velmora-sim ended with status " << status;
  }
}

bool SimSession::readLine(std::string& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    char chunk[65536];
    const ssize_t count = read(fromSim_, chunk, sizeof chunk);
    if (count <= 0) {
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(count));
  }
}

std::string SimSession::send(const std::string& line) {
  if (!isRunning()) {
    return "";
  }
  const std::string text = line + "\n";
  if (write(toSim_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    ended_ = true;
    ADD_FAILURE() << "velmora-sim stopped reading at: " << line;
    return "";
  }
  std::string answer;
  if (!readLine(answer)) {
    ended_ = true;
    ADD_FAILURE() << "velmora-sim gave no answer to: " << line;
    return "";
  }
  return answer;
}

void SimSession::sendWithoutAnswer(const std::string& line) {
  if (!isRunning()) {
    return;
  }
  const std::string text = line + "\n";
  if (write(toSim_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    ended_ = true;
  }
}

void SimSession::kill() {
  if (pid_ <= 0 || killed_) {
    return;
  }
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  killed_ = true;
  ended_ = true;
}

void SimSession::expectOk(const std::string& line) {
  const std::string answer = send(line);
  EXPECT_EQ(answer, "ok") << "for: " << line;
}

Json SimSession::state() {
  const std::string answer = send("state");
  std::string error;
  std::optional<Json> parsed = Json::parse(answer, error);
  if (!parsed || parsed->kind() != Json::Kind::Object) {
    ADD_FAILURE() << "state is not a JSON object (" << error << "): " << answer.substr(0, 200);
    return {};
  }
  return std::move(*parsed);
}

Json SimSession::openLevel(int level, bool timerMode) {
  const std::string command = "open-level " + std::to_string(level) + (timerMode ? " timer" : "");
  expectOk(command);
  expectOk(command);
  Json now = state();
  EXPECT_EQ(now["scene"].asString(), "PlayAreaScene");
  EXPECT_FALSE(now["board"].isNull()) << "a board is running";
  return now;
}

void SimSession::tap(double x, double y) {
  char line[96];
  std::snprintf(line, sizeof line, "tap %.3f %.3f", x, y);
  expectOk(line);
}

void SimSession::wait(double seconds) {
  char line[64];
  std::snprintf(line, sizeof line, "wait %.6f", seconds);
  expectOk(line);
}

}  // namespace e2e
