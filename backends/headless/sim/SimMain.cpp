// velmora-sim: the game on the headless backend, driven by commands, one a line, from standard input
// or a script file; each command is answered with one line on standard output.
//
//   velmora-sim [--data DIR] [--assets DIR] [--seed N] [--video-clip] [--reduced-motion] [SCRIPT]

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "backends/headless/sim/SimDriver.hpp"
#include "backends/headless/sim/SimLineReader.hpp"
#include "backends/headless/sim/StdoutCapture.hpp"

#ifndef VELMORA_SIM_DEFAULT_ASSETS
// A definition from the build takes precedence over this one, and --assets overrides both.
#define VELMORA_SIM_DEFAULT_ASSETS ""
#endif

namespace {

constexpr const char* kUsage =
    "usage: velmora-sim [--data DIR] [--assets DIR] [--seed N] [--video-clip] [--reduced-motion]"
    " [SCRIPT]\n";

// An empty data folder makes main() create a temporary one, an empty script name makes it read
// standard input, and a seed without a value gives each launch a fresh one.
struct Options {
  std::string dataFolder;
  std::string assetFolder = VELMORA_SIM_DEFAULT_ASSETS;
  std::optional<std::uint32_t> seed;
  bool videoClip = false;
  bool reducedMotion = false;
  std::string script;
};

// Prints the reason to standard error itself before returning false, so main() only has to exit.
// Options may come before or after the script, and a repeated option overwrites its earlier value.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool takesValue = argument == "--data" || argument == "--assets" || argument == "--seed";
    // Checked once for the three options with a value, so that the ++i in their branches stays
    // inside argv. With "--seed" as the last of two arguments, i is 1 and argc is 2, and the line
    // is refused here.
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "velmora-sim: %s needs a value\n%s", argument.c_str(), kUsage);
      return false;
    }
    if (argument == "--data") {
      options.dataFolder = argv[++i];
    } else if (argument == "--assets") {
      options.assetFolder = argv[++i];
    } else if (argument == "--seed") {
      const std::string value = argv[++i];
      std::uint32_t seed = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
      // Both checks are needed: from_chars reports 4294967296 as out of range, but it reads 12
      // from "12x" without an error and merely stops at the x. An empty value or a minus sign is
      // an error too.
      if (error != std::errc{} || end != value.data() + value.size()) {
        std::fprintf(stderr, "velmora-sim: --seed takes a whole number from 0 to 4294967295, not \"%s\"\n",
                     value.c_str());
        return false;
      }
      options.seed = seed;
    } else if (argument == "--video-clip") {
      options.videoClip = true;
    } else if (argument == "--reduced-motion") {
      options.reducedMotion = true;
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stderr);
      // Asking for help ends the run through the same path as a bad option, with exit status 2.
      return false;
    } else if (!argument.empty() && argument[0] == '-') {
      std::fprintf(stderr, "velmora-sim: unknown option %s\n%s", argument.c_str(), kUsage);
      return false;
    } else if (options.script.empty()) {
      options.script = argument;
    } else {
      std::fprintf(stderr, "velmora-sim: one script at most\n%s", kUsage);
      return false;
    }
  }
  return true;
}

// A fresh folder for this run's data, removed at the end.
std::string makeTemporaryDataFolder() {
  const char* folder = std::getenv("TMPDIR");
  // A TMPDIR that isn't an absolute path is passed over for /tmp. mkdtemp replaces the X's in
  // place, so the pattern itself becomes the folder's path; an empty result tells main() that it
  // failed.
  std::string pattern =
      std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") + "/velmora-sim-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "velmora-sim: couldn't make a temporary data folder: %s\n", std::strerror(errno));
    return {};
  }
  return pattern;
}

}  // namespace

// Exits with 2 for bad arguments or an unreadable script, and with 1 when the data folder can't be
// made, the input has a read error or an answer can't be written.
int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    return 2;
  }
  std::ifstream scriptFile;
  if (!options.script.empty()) {
    // A folder opens as a stream and only fails at its first read; a pipe or a file is read.
    struct stat info {};
    // When stat itself fails, for example on a missing file, the open below reports the reason.
    if (::stat(options.script.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      std::fprintf(stderr, "velmora-sim: couldn't read %s: %s\n", options.script.c_str(),
                   std::strerror(EISDIR));
      return 2;
    }
    scriptFile.open(options.script);
    if (!scriptFile) {
      std::fprintf(stderr, "velmora-sim: couldn't read %s: %s\n", options.script.c_str(),
                   std::strerror(errno));
      return 2;
    }
  }
  bool temporaryData = false;
  if (options.dataFolder.empty()) {
    options.dataFolder = makeTemporaryDataFolder();
    if (options.dataFolder.empty()) {
      return 1;
    }
    temporaryData = true;
  } else {
    std::error_code error;
    // A folder that already exists is no error here. A folder named by the caller is kept after
    // the run.
    std::filesystem::create_directories(options.dataFolder, error);
    if (error) {
      std::fprintf(stderr, "velmora-sim: couldn't make %s: %s\n", options.dataFolder.c_str(),
                   error.message().c_str());
      return 1;
    }
  }

  int status = 0;
  {
    // Declared before the driver, whose callback refers to it, so it is destroyed after the
    // driver. The enclosing block ends both before the temporary data folder is removed.
    sim::StdoutCapture capture;
    // The configuration is filled by position, so this order has to match the fields of
    // ProcessConfig; swapping the two flags at the end would still compile.
    sim::Driver driver(
        {options.dataFolder, options.assetFolder, options.seed, options.videoClip, options.reducedMotion},
        [&capture] { return capture.take(); });
    sim::LineReader input(options.script.empty() ? std::cin : scriptFile);
    // An answer nobody receives is a run nobody can follow: the first one lost ends it.
    bool answered = true;
    const auto answer = [&capture, &answered](const std::string& line) {
      // After one failed write nothing more is attempted, so the message below appears once, and
      // the loop ends at its next check.
      if (answered && !capture.answer(line)) {
        answered = false;
        std::fprintf(stderr, "velmora-sim: couldn't write an answer: %s\n", std::strerror(errno));
      }
    };
    const std::string tooLong = sim::Driver::error(
        "line longer than " + std::to_string(sim::CommandTable::kMaxLineLength) + " characters");
    std::string line;
    while (answered && !driver.isDone()) {
      // A line that is too long is answered from inside this call, so the loop adds no second
      // answer for that result.
      const sim::LineReader::Result read = input.next(line, [&] { answer(tooLong); });
      if (read == sim::LineReader::Result::End) {
        break;
      }
      if (read == sim::LineReader::Result::Line) {
        if (std::optional<std::string> reply = driver.handleLine(line)) {
          answer(*reply);
        }
      }
    }
    // Input that ends without "quit", or a lost answer, still ends the simulated process the way
    // "quit" does.
    if (!driver.isDone()) {
      driver.quit();
    }
    // An "error:" answer to a command doesn't count here: a script full of refused commands still
    // exits with 0.
    if (input.failed() || !answered) {
      status = 1;
    }
  }
  if (temporaryData) {
    // With the error code passed in, a failed removal neither throws nor changes the exit status.
    std::error_code error;
    std::filesystem::remove_all(options.dataFolder, error);
  }
  return status;
}
