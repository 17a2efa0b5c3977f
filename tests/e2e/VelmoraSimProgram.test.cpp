// The velmora-sim program itself on a script: from the title screen to a board and its help popup,
// tapping window pixels as a bug report or a replay would.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/TestJson.hpp"
#include "tests/engine/TempFolder.hpp"

extern char** environ;

namespace {

using testing_support::Json;

// Runs velmora-sim on a script; its answer lines.
std::vector<std::string> runScript(const std::string& script, const std::string& data) {
  std::vector<std::string> args{VELMORA_SIM_PATH,    "--seed", "11", "--data", data, "--assets",
                                VELMORA_TEST_ASSETS, script};
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::vector<std::string> lines;
  if (error != 0) {
    ADD_FAILURE() << "couldn't start " << argv[0] << ": " << std::strerror(error);
    close(out[0]);
    return lines;
  }
  std::string text;
  char buffer[65536];
  ssize_t count = 0;
  while ((count = read(out[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(count));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(VelmoraSimProgram, FromTheTitleScreenToTheFirstBoardAndItsHelp) {
  testing_support::TempFolder data;
  // In a 1280 x 768 window: the play button's centre, then level 1 on page 1, then the help
  // popup's close button.
  const std::string script = data.write("script.txt",
                                        "launch\n"
                                        "tap 640 474\n"
                                        "wait 1.1\n"
                                        "state\n"
                                        "tap 448 247\n"
                                        "wait 0.8\n"
                                        "state\n"
                                        "tap 640 635\n"
                                        "wait 0.3\n"
                                        "key escape\n"
                                        "state\n"
                                        "quit\n");
  const std::vector<std::string> lines = runScript(script, data.path() + "run");
  ASSERT_EQ(lines.size(), 12u);
  const Json levels = Json::parse(lines[3]);
  EXPECT_EQ(levels["scene"].string(), "LevelScreen");
  EXPECT_EQ(levels["screen"]["LevelScreen"]["page"].integer(), 1);
  const Json board = Json::parse(lines[6]);
  EXPECT_EQ(board["scene"].string(), "PlayAreaScene");
  EXPECT_EQ(board["globals"]["WhichLevel"].integer(), 1);
  EXPECT_EQ(board["popups"].strings(), std::vector<std::string>{"HintPopup"});
  EXPECT_EQ(board["screen"]["HintPopup"]["closeButton"]["picture"].string(), "btn_close.png");
  const Json closed = Json::parse(lines[10]);
  EXPECT_TRUE(closed["popups"].strings().empty()) << lines[10];
  EXPECT_EQ(closed["scene"].string(), "PlayAreaScene") << "the board ignores the back key";
  EXPECT_FALSE(closed["ended"].boolean());
}

}  // namespace
