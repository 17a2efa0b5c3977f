#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/sim/SimCommand.hpp"
#include "backends/headless/sim/SimJson.hpp"
#include "backends/headless/sim/SimProcess.hpp"
#include "engine/DataFolderLock.hpp"

namespace sim {

// The line driver: each command line gets exactly one answer line: "ok", a JSON object (state) or
// "error: <what is wrong>". A bad line changes nothing. Commands and state keys are registered in
// tables, so new ones are added without touching the others:
//   driver.addCommand({"tap", {x, y}, {}, "tap X Y"}, [&](const Command& c) { ...; return ok(); });
//   driver.addStateKey("board", [&](JsonOut& json) { ... });
class Driver {
 public:
  // Runs a parsed command; returns the answer line.
  using Handler = std::function<std::string(const Command&)>;
  // Writes the value of one state key.
  using StateWriter = std::function<void(JsonOut&)>;

  // `takeStdout` returns what the game wrote to standard output since the last call.
  Driver(ProcessConfig config, std::function<std::string()> takeStdout);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Parses and runs a line; nullopt for a blank or comment line (no answer).
  std::optional<std::string> handleLine(std::string_view line);
  // True after "quit".
  bool isDone() const { return done_; }
  // Ends the simulated process as "quit" does (flushes the settings).
  void quit();

  void addCommand(CommandSyntax syntax, Handler handler);
  // Keys appear in the state object in the order they were added.
  void addStateKey(std::string key, StateWriter writer);
  const CommandTable& commands() const { return table_; }

  SimProcess& process() { return process_; }
  // What happened since the previous state; valid while the state writers run.
  const Journals& journals() const { return journals_; }
  const std::string& capturedStdout() const { return stdout_; }

  static std::string ok() { return "ok"; }
  static std::string error(const std::string& what) { return "error: " + what; }

  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 768;

 private:
  void addBuiltinCommands();
  void addBuiltinStateKeys();
  std::string state();
  // Both or none of the window size arguments.
  static std::pair<int, int> windowSize(const Command& command);
  // Takes the data folder for this driver; an error answer when another game has it.
  std::optional<std::string> takeDataFolder();

  CommandTable table_;
  std::map<std::string, Handler, std::less<>> handlers_;
  std::vector<std::pair<std::string, StateWriter>> stateKeys_;
  SimProcess process_;
  // Taken at the first launch and kept through relaunches (the new run is this same game on the
  // same folder: letting go in between would let another game take the folder from under it).
  engine::DataFolderLock folderLock_;
  std::function<std::string()> takeStdout_;
  Journals journals_;
  std::string stdout_;
  bool done_ = false;
};

}  // namespace sim
