/*
 * Turns test calls into text commands for one velmora-sim process and checks the answers. Most
 * helpers go through expectOk, while state parses the answer as JSON. Failed checks are recorded
 * without stopping the test, so callers carry on after one. The destructor ends the process and
 * checks its exit status, unless kill was called first.
 */
#include "tests/e2e/sim/SimSession.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace e2e {
namespace {

std::vector<std::string> argumentsOf(std::uint32_t seed, std::vector<std::string> extraArgs) {
  std::vector<std::string> args{"--seed", std::to_string(seed)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return args;
}

}  // namespace

SimSession::SimSession(std::uint32_t seed, std::vector<std::string> extraArgs)
    : program_(VELMORA_SIM_PATH, argumentsOf(seed, std::move(extraArgs))) {}

SimSession::~SimSession() {
  // A killed program cannot end with status 0, so the check below would fail.
  if (killed_) {
    return;
  }
  if (isRunning()) {
    send("quit");
  }
  const int status = program_.finish();
  EXPECT_EQ(status, 0) << "velmora-sim ended with status " << status << " (-1: a signal)";
}

void SimSession::kill() {
  program_.kill();
  killed_ = true;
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
    // The null value lets the caller go on to its own checks.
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
  // Six decimals keep short waits accurate: a sixtieth of a second goes out as 0.016667, where
  // three would give 0.017.
  std::snprintf(line, sizeof line, "wait %.6f", seconds);
  expectOk(line);
}

}  // namespace e2e
