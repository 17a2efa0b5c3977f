// The desktop game under a private Xvfb server, played by real X key events (xdotool): Tab along
// the cards reading what the screen reader says, a matching pair taken with Return, a hint with H,
// L and I, and Ctrl+Q, which ends the game with its settings written as closing the window does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/backends/desktop/XvfbServer.hpp"
#include "tests/support/TempFolder.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Runs a command to its end; its standard output, or nullopt when it failed.
std::optional<std::string> runCommand(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) {
    return std::nullopt;
  }
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    out += buffer;
  }
  return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

class DesktopKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.isRunning()) {
      GTEST_SKIP() << "no X server for the keyboard test: " << xvfb_.failure();
    }
    if (!runCommand("xdotool version")) {
      GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
  }
  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
  }

  // The game on level 43, saying its lines into `announce` (said() when empty), its own output
  // into `errors` (none when empty).
  void start(const std::string& announce = {}, const std::string& errors = {}) {
    const std::string data = "XDG_DATA_HOME=" + folder_.path() + "data";
    const std::vector<std::string> args = {
        VELMORA_PATH, "--level", "43", "--seed", "7", "--announce", announce.empty() ? said() : announce};
    std::vector<char*> argv;
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // Under the sanitizers, a system library's own leak at exit is not the game's.
    std::vector<std::string> environment = {
        data, "SDL_AUDIODRIVER=dummy", std::string("LSAN_OPTIONS=suppressions=") + VELMORA_LEAK_SUPPRESSIONS};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // What the game prints for itself is not the test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    const std::string output = errors.empty() ? "/dev/null" : errors;
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&game_, VELMORA_PATH, &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    // The window, then the keyboard's focus on it (there is no window manager to give it).
    bool focused = false;
    for (int i = 0; i < 100 && !focused; ++i) {
      std::this_thread::sleep_for(100ms);
      if (std::optional<std::string> found =
              runCommand("xdotool search --onlyvisible --pid " + std::to_string(game_))) {
        window_ = found->substr(0, found->find('\n'));
        focused = runCommand("xdotool windowfocus --sync " + window_).has_value();
      }
    }
    ASSERT_TRUE(focused) << "the game's window never showed or never took the keyboard";
  }

  std::string said() const { return folder_.path() + "said.txt"; }

  // Presses a key (an xdotool key name) and waits until the game has said `lines` more lines.
  std::vector<std::string> press(const std::string& key, size_t lines = 1) {
    const size_t before = linesOf(said()).size();
    EXPECT_TRUE(runCommand("xdotool key --clearmodifiers " + key)) << key;
    std::vector<std::string> now;
    for (int i = 0; i < 100; ++i) {
      now = linesOf(said());
      if (now.size() >= before + lines) {
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_GE(now.size(), before + lines) << "pressing " << key << " said nothing";
    return std::vector<std::string>(now.begin() + static_cast<long>(std::min(before, now.size())), now.end());
  }

  // Presses a key until the game answers with a line that starts with `start` (any line when it
  // is empty), waiting two seconds for an answer each time: the game takes no key while what it
  // would press is still locked (a button's pulse, the board's lock after a pair), and a busy
  // machine may keep it locked for longer than it takes on a quiet one. Returns the answer.
  std::string pressUntilSaid(const std::string& key, const std::string& start) {
    for (int attempt = 0; attempt < 15; ++attempt) {
      const size_t before = linesOf(said()).size();
      EXPECT_TRUE(runCommand("xdotool key --clearmodifiers " + key)) << key;
      for (int i = 0; i < 40; ++i) {
        const std::vector<std::string> now = linesOf(said());
        for (size_t line = before; line < now.size(); ++line) {
          if (now[line].rfind(start, 0) == 0) {
            return now[line];
          }
        }
        std::this_thread::sleep_for(50ms);
      }
    }
    ADD_FAILURE() << "pressing " << key << " never said a line starting with \"" << start << "\"";
    return {};
  }

  std::optional<int> exitCode(std::chrono::milliseconds patience) {
    for (auto waited = 0ms; waited < patience; waited += 50ms) {
      int status = 0;
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

  XvfbServer xvfb_;
  testing_support::TempFolder folder_;
  pid_t game_ = -1;
  std::string window_;
};

TEST_F(DesktopKeyboard, TabReadsTheCardsReturnTakesAPairHUsesAHintAndCtrlQQuitsWithTheSettingsSaved) {
  start();
  // The first board of a run opens the help over it; Return on its close button shuts it.
  for (int i = 0; i < 100 && linesOf(said()).size() < 2; ++i) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_GE(linesOf(said()).size(), 2u);
  EXPECT_EQ(linesOf(said())[1].rfind("How to play", 0), 0u);
  // The board's line once the help has gone.
  pressUntilSaid("Return", "");

  // Tab along the cards until two free ones show the same face.
  std::map<std::string, int> freeAt;
  int first = -1;
  int second = -1;
  for (int step = 1; step <= 72 && second < 0; ++step) {
    const std::vector<std::string> heard = press("Tab");
    ASSERT_FALSE(heard.empty());
    const std::string& label = heard.back();
    const size_t comma = label.rfind(", free");
    if (comma == std::string::npos || comma + 6 != label.size()) {
      continue;
    }
    const std::string face = label.substr(0, comma);
    if (auto seen = freeAt.find(face); seen != freeAt.end()) {
      first = seen->second;
      second = step;
    } else {
      freeAt[face] = step;
    }
  }
  ASSERT_GT(second, 0) << "no two free cards with one face along the Tab order";

  EXPECT_EQ(press("Return").back().rfind("Picked ", 0), 0u) << "Return picks the focused free card";
  for (int step = second; step > first + 1; --step) {
    press("shift+Tab");
  }
  press("shift+Tab");
  // The match, then the focus moving off the card that left.
  const std::vector<std::string> matched = press("Return", 2);
  EXPECT_EQ(matched.front(), "Matched. 70 tiles left") << "the pair is taken off";

  // H once the board's lock after a pair has ended.
  const std::string hint = pressUntilSaid("h", "Hint: ");
  EXPECT_NE(hint.find("0 coins left"), std::string::npos)
      << "the hint costs the 100 coins a first run has: " << hint;
  // The hint took the focus to its first card: L says it with where it lies, I how the game stands.
  const std::string where = press("l").back();
  const size_t free = where.find(", free, ");
  ASSERT_NE(free, std::string::npos) << where;
  EXPECT_EQ(hint.rfind("Hint: " + where.substr(0, free) + ", " + where.substr(free + 8) + ", and ", 0), 0u)
      << "L names the hint's first card where the hint said it lies: " << where << " / " << hint;
  EXPECT_EQ(press("i").back(), "Level 43, arcade mode. 70 tiles left. 0 coins");

  ASSERT_TRUE(runCommand("xdotool keydown Control_L key q keyup Control_L"));
  const std::optional<int> code = exitCode(5000ms);
  ASSERT_TRUE(code.has_value()) << "Ctrl+Q did not end the game";
  EXPECT_EQ(*code, 0);
  std::ifstream settings(folder_.path() + "data/velmora/settings.txt");
  std::stringstream text;
  text << settings.rdbuf();
  EXPECT_NE(text.str().find("i TotaleCoins 0\n"), std::string::npos)
      << "the spent coins were saved: " << text.str();
}

// How many bytes wait in the pipe `reader` reads, after waiting up to `patience` for at least `least`.
int waitingBytes(int reader, int least, std::chrono::milliseconds patience) {
  int waiting = 0;
  for (auto waited = 0ms; waited <= patience; waited += 50ms) {
    if (ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= least) {
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  return waiting;
}

std::string textOf(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// --announce into a named pipe, the way a speech synthesizer is fed: the game starts before any
// reader comes and says its lines to the first that does, a reader that goes is a logged error
// (not SIGPIPE's end), and a reader that stops reading never holds a frame: Ctrl+Q still ends
// the game at once.
TEST_F(DesktopKeyboard, AnnouncementsIntoAPipeNeverHoldTheGame) {
  const std::string pipe = folder_.path() + "speech.fifo";
  const std::string errors = folder_.path() + "errors.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  start(pipe, errors);  // with nobody reading: the window shows all the same

  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(runCommand("xdotool key --clearmodifiers Tab"));
  ASSERT_GT(waitingBytes(reader, 1, 5000ms), 0) << "the first reader gets the next line";
  char buffer[4096];
  const ssize_t got = read(reader, buffer, sizeof buffer);
  ASSERT_GT(got, 0);
  EXPECT_EQ(buffer[got - 1], '\n') << "whole lines";

  // The reader goes; the next line is an error in the log, and the game plays on.
  close(reader);
  for (int i = 0; i < 50 && countOf(textOf(errors), "Broken pipe") == 0; ++i) {
    runCommand("xdotool key --clearmodifiers Tab");
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(countOf(textOf(errors), "Couldn't write the announcements to " + pipe + ": Broken pipe"), 1u)
      << textOf(errors);
  ASSERT_FALSE(exitCode(0ms).has_value()) << "the game lives on";

  // A reader that takes nothing: once its pipe is full the lines are dropped, and the game answers
  // at once.
  reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int room = fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(room, 0);
  EXPECT_TRUE(runCommand("xdotool key --clearmodifiers --delay 2 --repeat 600 Tab"));
  EXPECT_GE(waitingBytes(reader, room - 64, 10000ms), room - 64) << "the pipe filled up";
  ASSERT_TRUE(runCommand("xdotool keydown Control_L key q keyup Control_L"));
  const std::optional<int> code = exitCode(5000ms);
  ASSERT_TRUE(code.has_value()) << "Ctrl+Q did not end the game with a slow reader";
  close(reader);
  const std::string log = textOf(errors);
  EXPECT_EQ(*code, 0) << log;
  EXPECT_EQ(countOf(log, "Nobody reads the pipe " + pipe), 1u) << "logged once: " << log;
  EXPECT_EQ(countOf(log, "is not keeping up"), 1u) << log;
  EXPECT_NE(log.find("lines dropped that " + pipe + " could not take"), std::string::npos) << log;
}

}  // namespace
