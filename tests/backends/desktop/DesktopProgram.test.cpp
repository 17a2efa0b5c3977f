// The `velmora` program itself, started as a player would start it, on command lines and data
// folders that are out to break it.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XWindowKeys.hpp"
#include "XvfbServer.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TextMatch.hpp"

namespace {

using testing_support::contains;

namespace fs = std::filesystem;
using testing_support::readWholeFile;
using testing_support::TempFolder;
using Clock = std::chrono::steady_clock;

// One run of the program, its standard output and error kept in one file (or its output in a file
// of its own, `output`).
class Program {
 public:
  // `output` takes the standard output apart from the errors when given; `prepare` runs in the
  // child just before the program starts (its environment, its folder).
  Program(const std::vector<std::string>& args, const std::string& dataHome, const std::string& errors,
          const std::string& output = "", const std::function<void()>& prepare = {})
      : errors_(errors) {
    pid_ = fork();
    if (pid_ == 0) {
      const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int outputFile =
          output.empty() ? errorFile : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int quiet = open("/dev/null", O_RDWR);
      dup2(quiet, STDIN_FILENO);
      dup2(outputFile, STDOUT_FILENO);
      dup2(errorFile, STDERR_FILENO);
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
      if (prepare) {
        prepare();
      }
      std::vector<std::string> words{VELMORA_DESKTOP_PATH};
      words.insert(words.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& word : words) {
        argv.push_back(word.data());
      }
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool running() {
    if (pid_ <= 0 || ended_) {
      return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !ended_;
  }
  // The exit status (128 + the signal after a signal), or -1 when it still ran after `limit`.
  int finish(std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto until = Clock::now() + limit;
    while (running() && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return running() ? -1 : status_;
  }
  void signal(int number) { kill(pid_, number); }
  pid_t pid() const { return pid_; }
  std::string errors() const { return readWholeFile(errors_); }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string errors_;
};

// Whether process `pid` holds a flock on the file at `path`, read from the kernel's table of locks
// (/proc/locks). Testing the lock by taking it would race the game for it.
bool holdsFlock(pid_t pid, const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return false;
  }
  // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a lock still waiting has "->" before FLOCK.
  char where[64];
  std::snprintf(where, sizeof where, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, type, kind, access, holder, file;
    words >> number >> type >> kind >> access >> holder >> file;
    if (type == "FLOCK" && holder == std::to_string(pid) && file == where) {
      return true;
    }
  }
  return false;
}

// The lines of `text` that start with `start`.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

// Sets an environment variable for the programs a test starts (null: unset), and puts it back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) {
      old_ = old;
    }
    set(value);
  }
  ~ScopedEnvironment() { set(old_ ? old_->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void set(const char* value) {
    if (value != nullptr) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

class DesktopProgram : public ::testing::Test {
 protected:
  std::string dataHome() const { return folder / "home"; }
  // The program gets dataHome() as XDG_DATA_HOME and keeps its files in the velmora folder beneath
  // it.
  std::string dataFolder() const { return folder / "home/velmora"; }
  std::string errorsFile(const char* name) const { return folder / name; }

  TempFolder folder;
};

// A file the command line names that the game cannot use is an error before anything starts.
TEST_F(DesktopProgram, RefusesFilesOnItsCommandLineThatItCannotUse) {
  // The children inherit this, so a program that got past the check would have no X display to
  // open a window on.
  unsetenv("DISPLAY");
  const std::string fifo = folder / "steps.fifo";
  // Opening a FIFO to read waits for a writer, and none ever comes here, so a program that simply
  // opened the script would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string plainFile = folder.write("a-file", "x");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"--script", folder.path()},
       "the script " + folder.path() + " can't be read: a folder, not a regular file"},
      {{"--script", fifo}, "the script " + fifo + " can't be read: a FIFO, not a regular file"},
      {{"--script", folder / "none.txt"},
       "the script " + folder / "none.txt" + " can't be read: No such file or directory"},
      {{"--assets", folder / "no-such-folder"},
       "the asset folder " + folder / "no-such-folder" + " can't be used: No such file or directory"},
      {{"--assets", plainFile}, "the asset folder " + plainFile + " can't be used: not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Program program(c.args, dataHome(), errorsFile("errors.txt"));
    EXPECT_EQ(program.finish(), 2);
    // The whole output is compared, so any further line, such as one logged by a game that began
    // to start, fails the case.
    EXPECT_EQ(program.errors(), "velmora: " + c.error + "\n");
  }
}

// Something that is no regular file at the lock's name is refused as a second game is.
TEST_F(DesktopProgram, ALockNameThatIsNoRegularFileEndsTheGameWithAClearError) {
  unsetenv("DISPLAY");
  fs::create_directories(dataFolder() + "/velmora.lock");
  Program program({}, dataHome(), errorsFile("errors.txt"));
  EXPECT_EQ(program.finish(), 1);
  EXPECT_TRUE(contains(program.errors(), "velmora: Velmora can't lock its data folder " + dataFolder() +
                                             "/ (can't use " + dataFolder() +
                                             "/velmora.lock: a folder, not a regular file)"))
      << program.errors();
  EXPECT_FALSE(fs::exists(dataFolder() + "/settings.txt"));
}

// With no display the game cannot go on: that is an error, which the terminal shows unasked.
TEST_F(DesktopProgram, SaysWhyNoWindowOpensWithoutVerbose) {
  unsetenv("DISPLAY");
  const ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnvironment quiet("VELMORA_LOG", nullptr);
  Program program({}, dataHome(), errorsFile("errors.txt"), errorsFile("output.txt"));
  EXPECT_EQ(program.finish(), 1);
  EXPECT_TRUE(contains(program.errors(), "Couldn't start the video system") ||
              contains(program.errors(), "Couldn't open a window: no display"))
      << program.errors();
}

class DesktopProgramOnADisplay : public DesktopProgram {
 protected:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    if (!server_->isRunning()) {
      GTEST_SKIP() << "no X server: " << server_->failure();
    }
  }
  // Each test has its own server. The programs are locals of the test body, so they are gone
  // before the fixture takes the server down.
  std::unique_ptr<XvfbServer> server_;
};

// The X server's screen is 1280 x 800; SDL's software renderer crashed past 8192 a side.
TEST_F(DesktopProgramOnADisplay, AWindowLargerThanTheScreenOpensAsLargeAsItFits) {
  for (const char* renderer : {"software", "auto"}) {
    for (const char* size : {"10000x10000", "16384x700"}) {
      SCOPED_TRACE(std::string(size) + " with the " + renderer + " renderer");
      Program program({"--window", size, "--renderer", renderer, "--measure-startup"}, dataHome(),
                      errorsFile("errors.txt"));
      EXPECT_EQ(program.finish(), 0) << program.errors();
      // Each side is limited on its own: 16384x700 is cut to 1280 across and keeps its 700 down.
      const std::string opened = std::string(size) == "10000x10000" ? "1280 x 800" : "1280 x 700";
      EXPECT_TRUE(contains(program.errors(), "opening it at " + opened)) << program.errors();
      EXPECT_TRUE(contains(program.errors(), "first frame shown")) << program.errors();
    }
  }
}

// On a display of 30 bits a pixel SDL's software renderer cannot draw (and the default choice takes
// it where there is no direct rendering): the accelerated one is tried before giving up.
TEST_F(DesktopProgram, ARendererThatCannotBeMadeGivesWayToTheOther) {
  XvfbServer deep("1280x800x30");
  if (!deep.isRunning()) {
    GTEST_SKIP() << "no X server: " << deep.failure();
  }
  for (const char* renderer : {"software", "auto"}) {
    SCOPED_TRACE(renderer);
    // Under the sanitizers: the GL driver, unloaded at the end, leaves allocations the leak
    // checker can no longer name; what is looked at here is which renderer is made.
    Program program({"--renderer", renderer, "--measure-startup"}, dataHome(), errorsFile("errors.txt"), "",
                    [] {
                      const char* options = getenv("ASAN_OPTIONS");
                      setenv("ASAN_OPTIONS",
                             (std::string(options != nullptr ? options : "") + ":detect_leaks=0").c_str(), 1);
                    });
    EXPECT_EQ(program.finish(), 0) << program.errors();
    EXPECT_TRUE(contains(program.errors(), "No software renderer (")) << program.errors();
    EXPECT_TRUE(contains(program.errors(), "): trying the accelerated one")) << program.errors();
    EXPECT_TRUE(contains(program.errors(), "first frame shown")) << program.errors();
  }
}

// The line --verbose shows on which renderer the window draws with, or empty.
std::string rendererLine(const std::string& errors) {
  const std::size_t start = errors.find("Drawing with SDL's ");
  return start == std::string::npos ? std::string() : errors.substr(start, errors.find('\n', start) - start);
}

// The default choice gives OpenGL up wherever the processor would draw it: an X server without
// direct rendering (Xvfb), and a video driver whose OpenGL is Mesa's llvmpipe (SDL's offscreen
// one here, which has no X server to ask). --verbose says which renderer it took and why; one asked
// for is taken as asked.
TEST_F(DesktopProgramOnADisplay, TheDefaultRendererIsSoftwareWhereOpenGlIsDrawnByTheProcessor) {
  const auto run = [this](const char* renderer, const char* videoDriver) {
    Program program({"--renderer", renderer, "--measure-startup", "--verbose"}, dataHome(),
                    errorsFile("errors.txt"), "", [videoDriver] {
                      if (videoDriver != nullptr) {
                        setenv("SDL_VIDEODRIVER", videoDriver, 1);
                      }
                      // The GL driver, unloaded at the end, leaves allocations the leak checker
                      // can no longer name.
                      const char* options = getenv("ASAN_OPTIONS");
                      setenv("ASAN_OPTIONS",
                             (std::string(options != nullptr ? options : "") + ":detect_leaks=0").c_str(), 1);
                    });
    EXPECT_EQ(program.finish(), 0) << program.errors();
    EXPECT_TRUE(contains(program.errors(), "first frame shown")) << program.errors();
    return rendererLine(program.errors());
  };
  struct Case {
    const char* renderer;
    const char* expected;
  };
  for (const Case& c : {
           Case{"auto",
                "Drawing with SDL's software renderer \"software\" (software chosen: the display offers no "
                "direct rendering, so OpenGL would be drawn by the processor)"},
           Case{"software",
                "Drawing with SDL's software renderer \"software\" (software chosen: asked for with "
                "--renderer software)"},
       }) {
    SCOPED_TRACE(c.renderer);
    EXPECT_EQ(run(c.renderer, nullptr), c.expected);
  }
  const std::string gpu = run("gpu", nullptr);
  EXPECT_TRUE(contains(gpu, "Drawing with SDL's accelerated renderer \"opengl\" on ")) << gpu;
  EXPECT_TRUE(contains(gpu, "(accelerated chosen: asked for with --renderer gpu)")) << gpu;

  // What OpenGL is without X: the renderer string, when it can be made at all.
  const std::string offscreenGpu = run("gpu", "offscreen");
  const std::string on = "renderer \"opengl\" on ";
  const std::size_t named = offscreenGpu.find(on);
  if (named == std::string::npos || !contains(offscreenGpu, "llvmpipe")) {
    GTEST_SKIP() << "no llvmpipe behind SDL's offscreen driver here: " << offscreenGpu;
  }
  const std::string glName =
      offscreenGpu.substr(named + on.size(), offscreenGpu.find(" (accelerated chosen") - named - on.size());
  EXPECT_EQ(run("auto", "offscreen"),
            "Drawing with SDL's software renderer \"software\" (software chosen: "
            "OpenGL here is " +
                glName + ", a software rasteriser)");
}

// A user the system does not know, for a game with no home at all.
uid_t unknownUser() {
  uid_t user = 54321;
  while (getpwuid(user) != nullptr) {
    ++user;
  }
  return user;
}

// A relative home, or none at all (no HOME and a user the system has no entry for: the game keeps
// its data in the working folder's velmora/), puts the data folder under the folder the game
// started in, and every picture unpacked there is found.
TEST_F(DesktopProgramOnADisplay, ARelativeOrNoHomeKeepsTheDataUnderTheStartingFolderAndFindsThePictures) {
  struct Case {
    const char* what;
    bool noHome;
    const char* dataFolder;
  };
  for (const Case c :
       {Case{"HOME=rel", false, "rel/.local/share/velmora"}, Case{"no home", true, "velmora"}}) {
    SCOPED_TRACE(c.what);
    if (c.noHome && geteuid() != 0) {
      continue;  // only root can become a user with no entry
    }
    const std::string started = folder / (std::string("started-") + (c.noHome ? "nohome" : "rel"));
    fs::create_directories(started);
    // The unknown user must reach the folder; the temporary folder above it is the test's alone.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(started, fs::perms::all);
    const uid_t user = unknownUser();
    Program program({"--measure-startup", "--verbose"}, dataHome(), errorsFile("errors.txt"), "",
                    [&started, &c, user] {
                      unsetenv("XDG_DATA_HOME");
                      if (c.noHome) {
                        unsetenv("HOME");
                        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
                          _exit(125);
                        }
                      } else {
                        setenv("HOME", "rel", 1);
                      }
                      if (chdir(started.c_str()) != 0) {
                        _exit(126);
                      }
                    });
    EXPECT_EQ(program.finish(), 0) << program.errors();
    EXPECT_TRUE(contains(program.errors(), "first frame shown")) << program.errors();
    EXPECT_FALSE(contains(program.errors(), "Couldn't load")) << program.errors();
    const std::string data = started + "/" + c.dataFolder;
    EXPECT_TRUE(contains(program.errors(), "fullFileName1 = " + data + "/Resources/")) << program.errors();
    EXPECT_TRUE(fs::is_regular_file(data + "/settings.txt"));
  }
}

// The settings of a player whose rating prompt is due at this launch (the tenth, long after the
// first), with the checksum the game checks.
std::string settingsWithThePromptDue() {
  std::string text =
      "velmora-settings 1\n"
      "b ForFirstTime 1\n"
      "i RatingPromptFirstLaunchMinute 1\n"
      "i RatingPromptLaunches 9\n"
      "i TotaleCoins 340\n";
  std::uint32_t hash = 2166136261u;  // FNV-1a, as the game sums its file
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char sum[16];
  std::snprintf(sum, sizeof sum, "%08x", hash);
  return text + "sum " + sum + "\n";
}

// Waits for a window titled `title` while `program` runs.
bool waitForWindow(Program& program, const std::string& display, const std::string& title) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (program.running() && Clock::now() < until) {
    if (xWindowExists(display, title)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Waits while `program` runs for its window titled `title` to show a drawn frame (more than a few
// colours: not the black of a window never drawn).
bool waitForDrawnWindow(Program& program, const std::string& display, const std::string& title) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (program.running() && Clock::now() < until) {
    if (xWindowColours(display, title, 8) > 4) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The rating prompt due at the start opens over the title screen as drawn, and a logout (SIGTERM)
// or Ctrl+C (SIGINT) while it is open ends the game with the settings saved. Without a box the
// same signals end the frame loop as closing the window does.
TEST_F(DesktopProgramOnADisplay, TheEndSignalsEndTheGameWithItsSettingsSavedEvenUnderTheRatingPrompt) {
  struct Case {
    int signal;
    bool promptDue;
  };
  for (const Case c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGTERM, false}, Case{SIGINT, false}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.promptDue ? " under the rating prompt" : " in play"));
    fs::remove_all(dataFolder());
    fs::create_directories(dataFolder());
    const std::string settings = dataFolder() + "/settings.txt";
    {
      std::ofstream out(settings);
      out << settingsWithThePromptDue();
    }
    std::vector<std::string> args;
    if (!c.promptDue) {
      fs::remove(settings);
      args = {"--script", folder.write("hold.txt", "wait 60\nquit\n")};
    }
    Program program(args, dataHome(), errorsFile("errors.txt"));
    if (c.promptDue) {
      // The game's window is named "Velmora" until it is shown as "Brindlewick"; the box is the
      // "Velmora" window once that one is there.
      ASSERT_TRUE(waitForWindow(program, server_->display(), "Brindlewick")) << program.errors();
      ASSERT_TRUE(waitForWindow(program, server_->display(), "Velmora")) << program.errors();
      if (contains(program.errors(), "Couldn't show the rating prompt")) {
        GTEST_SKIP() << "the X server could not show a message box (is xfonts-base installed?)";
      }
      EXPECT_GT(xWindowColours(server_->display(), "Brindlewick", 8), 4)
          << "the title screen is drawn beneath the box, not a black window";
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ASSERT_TRUE(program.running()) << "the box waits for the player";
    } else {
      // In play: the title is drawn, so the frame loop runs (a signal during the launch is another
      // path, which this case is not about).
      ASSERT_TRUE(waitForDrawnWindow(program, server_->display(), "Brindlewick")) << program.errors();
    }
    program.signal(c.signal);
    EXPECT_EQ(program.finish(std::chrono::seconds(10)), 0) << program.errors();
    if (c.promptDue) {
      // The box runs in a process of its own, which must not outlive the game.
      bool boxShown = true;
      for (int i = 0; i < 250 && boxShown; ++i) {
        boxShown = xWindowExists(server_->display(), "Velmora");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_FALSE(boxShown) << "the box went with the game";
    }
    if (c.promptDue) {
      EXPECT_TRUE(contains(program.errors(), std::string("Ended by ") + strsignal(c.signal) +
                                                 " while a box was open: the settings are saved"))
          << program.errors();
    }
    const std::string saved = readWholeFile(settings);
    EXPECT_TRUE(contains(saved, c.promptDue ? "i TotaleCoins 340\n" : "i TotaleCoins 100\n")) << saved;
    EXPECT_TRUE(contains(saved, c.promptDue ? "i RatingPromptLaunches 10\n" : "i RatingPromptLaunches 1\n"))
        << saved;
  }
}

// A window smaller than the buttons allow opens at the smallest size that keeps them whole, and
// says it was too small (the screen had room for it).
TEST_F(DesktopProgramOnADisplay, AWindowTooSmallForTheButtonsSaysSo) {
  struct Case {
    const char* size;
    const char* said;
  };
  for (const Case& c : {Case{"64x64",
                             "A 64 x 64 window is smaller than the buttons allow (570 x 342 at least): "
                             "opening it at 570 x 342"},
                        Case{"64x10000",
                             "A 64 x 10000 window is smaller than the buttons allow (570 x 342 at "
                             "least) and does not fit the screen: opening it at 570 x 800"}}) {
    SCOPED_TRACE(c.size);
    Program program({"--window", c.size, "--measure-startup"}, dataHome(), errorsFile("errors.txt"));
    EXPECT_EQ(program.finish(), 0) << program.errors();
    EXPECT_TRUE(contains(program.errors(), c.said)) << program.errors();
  }
}

// The terminal shows the game's warnings and errors; its diagnostics (the deal's "a[k] = face"
// lines, the entry point's "D/main" line, thousands of lines a level) only with --verbose or
// VELMORA_LOG=debug. Standard output keeps its own lines either way.
TEST_F(DesktopProgramOnADisplay, TheTerminalShowsDebugLinesOnlyWhenAskedFor) {
  fs::create_directories(dataFolder());
  // A warning every run gives: the analytics file is a FIFO, which the game leaves alone.
  const std::string fifo = dataFolder() + "/analytics.jsonl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string warning = "Couldn't open " + fifo + ": a FIFO, not a regular file, left alone";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* environment;
    bool everyLine;
  };
  const std::vector<std::string> run{"--level", "1", "--window", "64x64", "--measure-startup"};
  const auto with = [&run](std::vector<std::string> more) {
    more.insert(more.begin(), run.begin(), run.end());
    return more;
  };
  const Case cases[] = {
      {"plain", run, nullptr, false},
      {"VELMORA_LOG=warning", run, "warning", false},
      {"--verbose", with({"--verbose"}), nullptr, true},
      {"VELMORA_LOG=debug", run, "debug", true},
      {"VELMORA_LOG=loud, which is not a level", run, "loud", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment level("VELMORA_LOG", c.environment);
    Program program(c.args, dataHome(), errorsFile("errors.txt"), errorsFile("output.txt"));
    ASSERT_EQ(program.finish(), 0) << program.errors();
    const std::string errors = program.errors();
    EXPECT_TRUE(contains(errors, warning)) << "warnings always show: " << errors;
    EXPECT_TRUE(contains(errors, "A 64 x 64 window is smaller than the buttons allow")) << errors;
    EXPECT_EQ(linesStartingWith(errors, "a[").size(), c.everyLine ? 140u : 0u)
        << "level 1's deal writes 140 lines of its faces";
    EXPECT_EQ(contains(errors, "D/main: velmoraAppInit"), c.everyLine) << errors;
    const bool unknownLevel = c.environment != nullptr && std::string(c.environment) == "loud";
    EXPECT_EQ(contains(errors, "VELMORA_LOG=loud is not known"), unknownLevel) << errors;
    EXPECT_TRUE(contains(readWholeFile(errorsFile("output.txt")), "startup: first frame shown"));
  }
}

// A FIFO where the game keeps a file: no wait before the first frame, none at the end, and the
// FIFO is left as it was.
TEST_F(DesktopProgramOnADisplay, AFifoInTheDataFolderNeitherStopsTheStartNorTheEnd) {
  struct Case {
    const char* file;
    const char* logged;
  };
  for (const Case& c : {Case{"analytics.jsonl", "analytics.jsonl: a FIFO, not a regular file, left alone"},
                        Case{"settings.txt", "it can't be read (a FIFO, not a regular file)"}}) {
    SCOPED_TRACE(c.file);
    // Each case starts from an empty data folder, so the FIFO is the only odd file the game meets.
    fs::remove_all(dataFolder());
    fs::create_directories(dataFolder());
    const std::string fifo = dataFolder() + "/" + c.file;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Program program({"--measure-startup"}, dataHome(), errorsFile("errors.txt"));
    // Nothing opens the FIFO's other end, so a blocking open would last past the limit and show up
    // here as -1.
    EXPECT_EQ(program.finish(), 0) << program.errors();
    EXPECT_TRUE(contains(program.errors(), "first frame shown")) << program.errors();
    EXPECT_TRUE(contains(program.errors(), c.logged)) << program.errors();
    // Saving by renaming a new file over this one would have left a regular file in its place.
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

// Two games on one data folder would each store their own balance over the other's. The second
// one says so in a message box and ends once the player has read it; a game that was killed
// leaves nothing in the way.
TEST_F(DesktopProgramOnADisplay, ASecondGameOnTheSameDataFolderSaysSoAndEnds) {
  const std::string script = folder.write("hold.txt", "wait 60\nquit\n");
  Program first({"--script", script}, dataHome(), errorsFile("first.txt"));
  // The lock file is made just before it is locked: the second game starts once the lock is held.
  const std::string lockFile = dataFolder() + "/velmora.lock";
  const auto until = Clock::now() + std::chrono::seconds(20);
  bool locked = false;
  while (!locked && first.running() && Clock::now() < until) {
    locked = holdsFlock(first.pid(), lockFile);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(locked) << "the first game took the data folder's lock; it said: " << first.errors();
  ASSERT_TRUE(first.running()) << first.errors();

  Program second({}, dataHome(), errorsFile("second.txt"));
  constexpr const char* kTitle = "Velmora is already open";
  bool shown = false;
  while (!shown && second.running() && Clock::now() < until) {
    shown = xWindowExists(server_->display(), kTitle);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!shown && contains(second.errors(), "couldn't show a message box")) {
    GTEST_SKIP() << "the X server could not show a message box (is xfonts-base installed?): "
                 << second.errors();
  }
  ASSERT_TRUE(shown) << "the message box came up; the second game said: " << second.errors();
  // Its two sentences are broken into lines: one line would be wider than most of the screen.
  const int width = xWindowWidth(server_->display(), kTitle);
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 640) << "the box's text wraps rather than running " << width << " pixels wide";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(second.running()) << "the game waits for the player to read it";
  EXPECT_TRUE(xPressReturnIn(server_->display(), kTitle));
  EXPECT_EQ(second.finish(), 1);
  EXPECT_TRUE(contains(second.errors(), "velmora: Velmora is already open, playing with the coins saved in " +
                                            dataFolder() + "/."))
      << second.errors();
  EXPECT_TRUE(first.running()) << "the first game plays on";

  first.signal(SIGKILL);
  EXPECT_EQ(first.finish(), 128 + SIGKILL);
  Program third({"--measure-startup"}, dataHome(), errorsFile("third.txt"));
  EXPECT_EQ(third.finish(), 0) << "the killed game's lock is not in the way: " << third.errors();
}

// With --reduced-motion the title's snow and the buttons' wobbles stand still: two screenshots a
// second apart are the same picture. Without it, they differ.
TEST_F(DesktopProgramOnADisplay, WithReducedMotionTheTitleDrawsNoChangeInASecond) {
  for (const bool reduced : {true, false}) {
    SCOPED_TRACE(reduced ? "with --reduced-motion" : "without it");
    const std::string before = folder / (reduced ? "still-before.png" : "moving-before.png");
    const std::string after = folder / (reduced ? "still-after.png" : "moving-after.png");
    const std::string script = folder / "script.txt";
    {
      std::ofstream out(script);
      out << "wait 2.5\nscreenshot " << before << "\nwait 1\nscreenshot " << after << "\nquit\n";
    }
    std::vector<std::string> args{"--renderer", "software", "--script", script};
    if (reduced) {
      args.emplace_back("--reduced-motion");
    }
    Program program(args, dataHome(), errorsFile("errors.txt"));
    ASSERT_EQ(program.finish(), 0) << program.errors();
    const std::string first = readWholeFile(before);
    ASSERT_FALSE(first.empty()) << program.errors();
    EXPECT_EQ(first == readWholeFile(after), reduced) << "the title a second apart";
  }
}

}  // namespace
