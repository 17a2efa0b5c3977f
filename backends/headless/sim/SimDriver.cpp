/*
 * Runs the game without a window under text commands, one per line. handleLine parses a line
 * against the command table and calls the handler registered under that name, whose string is the
 * reply. Commands that act on a running game first check that it is launched, while `state` and
 * `quit` work at any time. The `state` reply is a JSON object built by writers registered one per
 * key. The data folder's lock is taken at the first launch, kept through relaunches and given up
 * on quit.
 */
#include "backends/headless/sim/SimDriver.hpp"

#include <cassert>

#include "app/PlayerState.hpp"
#include "backends/headless/sim/SimLevelCommands.hpp"
#include "backends/headless/sim/SimScreens.hpp"
#include "backends/headless/sim/SimScreenshotCommand.hpp"
#include "backends/headless/sim/SimTouchCommands.hpp"
#include "engine/Application.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/SaveOwnership.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "gamestate/StateReader.hpp"
#include "platform/ScriptedRewardedVideo.hpp"

namespace sim {
namespace {

// The desktop's software renderer draws up to this many pixels a side, and a screenshot of a
// larger surface takes gigabytes.
constexpr double kMaxWindowSide = 8192;
// The longest single wait, in simulated seconds. At 60 frames a second this is already 5184000
// frames to step through.
constexpr double kMaxWaitSeconds = 86400;
constexpr const char* kClipPlaysItself =
    "the videos are the clip here (--video-clip): always ready, each ends by itself";

// The lower bound of 1 keeps a zero or negative window side from getting past the parser.
ArgSyntax sideArg(const char* name) {
  return {name, ArgKind::Integer, 1, kMaxWindowSide, {}};
}

}  // namespace

// Registration order matters: the `state` reply lists its keys in the order they are added here,
// and a key added twice trips the assertion in addStateKey. Handlers and writers capture `this`,
// so the driver must stay at one address for as long as it lives.
Driver::Driver(ProcessConfig config, std::function<std::string()> takeStdout)
    : process_(std::move(config)), takeStdout_(std::move(takeStdout)) {
  addBuiltinCommands();
  addBuiltinStateKeys();
  addTouchCommands(*this);
  addLevelCommands(*this);
  addScreenshotCommand(*this);
  // The game's own state, in the shape the browser tests read too.
  for (const gamestate::StateKey& key : gamestate::stateKeys()) {
    addStateKey(key.name, key.write);
  }
  addScreenCommandsAndState(*this);
}

Driver::~Driver() {
  // The saves' ownership check refers to this driver's lock.
  engine::stopCheckingSaves();
}

void Driver::addCommand(CommandSyntax syntax, Handler handler) {
  assert(handler && "a command needs a handler");
  // Copied before the syntax is moved into the table, because the handler is stored under the same
  // name afterwards.
  const std::string name = syntax.name;
  table_.add(std::move(syntax));
  handlers_[name] = std::move(handler);
}

void Driver::addStateKey(std::string key, StateWriter writer) {
  for (const auto& entry : stateKeys_) {
    // Two writers under one key would put a duplicate name into the JSON object. The cast below
    // keeps `entry` used in builds where assert expands to nothing.
    assert(entry.first != key && "a state key is registered once");
    (void)entry;
  }
  stateKeys_.emplace_back(std::move(key), std::move(writer));
}

std::optional<std::string> Driver::handleLine(std::string_view line) {
  // Checked before parsing, so after `quit` even a blank or comment line gets this error instead
  // of no reply.
  if (done_) {
    return error("the driver has quit");
  }
  ParseResult parsed = table_.parse(line);
  // No value means there is nothing to answer, which differs from an empty reply.
  if (parsed.isEmpty()) {
    return std::nullopt;
  }
  if (!parsed.command) {
    return error(parsed.error);
  }
  const auto handler = handlers_.find(parsed.command->name);
  // addCommand fills the table and the handlers together, so a name that parses has a handler. A
  // command put into the table alone would break this.
  assert(handler != handlers_.end());
  return handler->second(*parsed.command);
}

std::pair<int, int> Driver::windowSize(const Command& command) {
  // The parser accepts either no sizes or both, each already a whole number from 1 to 8192, so the
  // casts to int lose nothing. "launch 800 600" gives {800, 600}; plain "launch" gives the
  // defaults.
  if (command.args.size() == 2) {
    return {static_cast<int>(command.args[0].integer), static_cast<int>(command.args[1].integer)};
  }
  return {kDefaultWidth, kDefaultHeight};
}

// The order matters: settings are flushed while the game still exists and the folder is still
// ours, then the game is torn down, and only then does the lock go. Releasing it earlier would let
// another process take the folder while this one might still write.
void Driver::quit() {
  if (process_.isLaunched()) {
    engine::SettingsStore::getInstance().flush();
  }
  process_.teardown();
  engine::stopCheckingSaves();
  folderLock_.release();
  done_ = true;
}

// Returns an error reply when the launch must be refused, or nothing when it may go on.
std::optional<std::string> Driver::takeDataFolder() {
  if (folderLock_.isHeld()) {
    return std::nullopt;
  }
  std::string reason;
  switch (folderLock_.acquire(process_.config().dataFolder, reason)) {
    case engine::DataFolderLock::Result::Acquired:
      // Installed only once the lock is really held. In the Failed case below, the game runs
      // without this check.
      engine::checkOwnershipBeforeSaves(folderLock_);
      break;
    case engine::DataFolderLock::Result::HeldByOther:
    case engine::DataFolderLock::Result::NotRegular:
      return error(reason);
    case engine::DataFolderLock::Result::Failed:
      // Nothing a player could mend; the game runs as it did before folders were locked.
      engine::logWarning("Couldn't lock the data folder (%s): playing without the lock", reason.c_str());
      break;
  }
  return std::nullopt;
}

void Driver::addBuiltinCommands() {
  addCommand({"launch", {sideArg("W"), sideArg("H")}, {0, 2}, "launch [W H]"},
             [this](const Command& command) {
               if (process_.isLaunched()) {
                 return error("already launched (relaunch starts a new run)");
               }
               // Done before the process is launched, so that a refused launch starts nothing that
               // could touch another owner's saves.
               if (std::optional<std::string> refused = takeDataFolder()) {
                 return *refused;
               }
               const auto [width, height] = windowSize(command);
               process_.launch(width, height);
               return ok();
             });

  addCommand({"relaunch", {sideArg("W"), sideArg("H")}, {0, 2}, "relaunch [W H]"},
             [this](const Command& command) {
               if (!process_.isLaunched()) {
                 return error("not launched");
               }
               const auto [width, height] = windowSize(command);
               // The old run is torn down completely before the new one starts. The folder lock is
               // not touched, so no other process can slip in between. Without sizes, the new
               // window gets the defaults, not the previous run's size.
               process_.teardown();
               process_.launch(width, height);
               return ok();
             });

  addCommand({"wait", {{"S", ArgKind::Number, 0, kMaxWaitSeconds, {}}}, {}, "wait S"},
             [this](const Command& command) {
               if (!process_.isLaunched()) {
                 return error("not launched");
               }
               // The time is simulated: the backend steps whole frames, rounded to the nearest, so
               // 0.5 s at 60 frames a second is 30 frames.
               process_.backend().advance(command.args[0].number);
               return ok();
             });

  addCommand({"background", {}, {}, "background"}, [this](const Command&) {
    if (!process_.isLaunched()) {
      return error("not launched");
    }
    engine::Application::getInstance()->applicationDidEnterBackground();
    return ok();
  });

  addCommand({"foreground", {}, {}, "foreground"}, [this](const Command&) {
    if (!process_.isLaunched()) {
      return error("not launched");
    }
    engine::Application::getInstance()->applicationWillEnterForeground();
    return ok();
  });

  addCommand({"video ready", {}, {}, "video ready"}, [this](const Command&) {
    if (!process_.isLaunched()) {
      return error("not launched");
    }
    // There is no scripted video when the process plays a clip instead. Availability is then not
    // the script's to set, and the command says so.
    if (process_.rewardedVideo() == nullptr) {
      return error(kClipPlaysItself);
    }
    process_.rewardedVideo()->setAvailable(true);
    return ok();
  });

  addCommand({"video none", {}, {}, "video none"}, [this](const Command&) {
    if (!process_.isLaunched()) {
      return error("not launched");
    }
    if (process_.rewardedVideo() == nullptr) {
      return error(kClipPlaysItself);
    }
    process_.rewardedVideo()->setAvailable(false);
    return ok();
  });

  addCommand({"video finish",
              {{"RESULT", ArgKind::Word, 0, 0, {"completed", "skipped", "error"}}},
              {0, 1},
              "video finish [completed|skipped|error]"},
             [this](const Command& command) {
               if (!process_.isLaunched()) {
                 return error("not launched");
               }
               platform::ScriptedRewardedVideo* video = process_.rewardedVideo();
               if (video == nullptr) {
                 return error(kClipPlaysItself);
               }
               // Finishing is refused unless a video is playing, so a script that has lost its
               // place gets an error rather than a stray result.
               if (!video->isPlaying()) {
                 return error("no video is playing");
               }
               const std::string result = command.args.empty() ? "completed" : command.args[0].text;
               // The parser allows only the three listed words, so the last branch can only mean
               // "error". Without an argument the video counts as completed.
               video->finish(result == "completed" ? platform::VideoFinishResult::Completed
                             : result == "skipped" ? platform::VideoFinishResult::Skipped
                                                   : platform::VideoFinishResult::Error);
               return ok();
             });

  addCommand({"state", {}, {}, "state"}, [this](const Command&) { return state(); });

  addCommand({"quit", {}, {}, "quit"}, [this](const Command&) {
    quit();
    return ok();
  });
}

void Driver::addBuiltinStateKeys() {
  addStateKey("launched", [this](JsonOut& json) { json.value(process_.isLaunched()); });

  addStateKey("animating", [this](JsonOut& json) {
    // `state` may be asked before a launch, so the director can be null; the answer is then false,
    // and `time` below gives 0.
    const engine::Director* director = engine::Director::peekInstance();
    json.value(process_.isLaunched() && director != nullptr && director->isAnimating());
  });

  addStateKey("time", [this](JsonOut& json) {
    const engine::Director* director = engine::Director::peekInstance();
    json.value(process_.isLaunched() && director != nullptr ? director->getTotalTime() : 0.0);
  });

  // The keys repeat the variables' own spelling, odd as some of it is. Scripts match these names,
  // so renaming a key breaks them.
  addStateKey("globals", [](JsonOut& json) {
    json.beginObject();
    json.key("isEffectOn").value(isEffectOn);
    json.key("IsBgMusic").value(IsBgMusic);
    json.key("WhichLevel").value(WhichLevel);
    json.key("CureentPageLavelScene2").value(CureentPageLavelScene2);
    json.key("posLayer").value(posLayer);
    json.key("totleSubLevel").value(totleSubLevel);
    json.key("IsTimerMode").value(IsTimerMode);
    json.key("IsPauseScene").value(IsPauseScene);
    json.key("IsVictoryScene").value(IsVictoryScene);
    json.key("IsCoinScene").value(IsCoinScene);
    json.key("ShowHint").value(ShowHint);
    json.key("isIphone").value(isIphone);
    json.key("I5Width").value(I5Width);
    json.key("I5Height").value(I5Height);
    json.endObject();
  });

  addStateKey("volumes", [](JsonOut& json) {
    const engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    json.beginObject();
    json.key("music").value(static_cast<double>(audio.getBackgroundMusicVolume()));
    json.key("effects").value(static_cast<double>(audio.getEffectsVolume()));
    json.endObject();
  });

  // This writer and the others that read journals_ or stdout_ show only what state() has just
  // collected; outside that call both are empty.
  addStateKey("log", [this](JsonOut& json) { json.strings(journals_.log); });
  addStateKey("platformLog", [this](JsonOut& json) { json.strings(journals_.platformLog); });
  addStateKey("stdout", [this](JsonOut& json) { json.value(stdout_); });
  addStateKey("sounds", [this](JsonOut& json) { json.strings(journals_.sounds); });

  addStateKey("music", [this](JsonOut& json) {
    json.beginArray();
    for (const Journals::Music& music : journals_.music) {
      json.beginObject().key("action").value(music.action);
      // Other actions carry neither a file nor a loop flag, so a reader must look at "action"
      // before expecting those keys.
      if (music.action == "play") {
        json.key("file").value(music.fileName).key("loop").value(music.loop);
      }
      json.endObject();
    }
    json.endArray();
  });

  addStateKey("analytics", [this](JsonOut& json) {
    json.beginArray();
    for (const platform::RecordingAnalytics::Event& event : journals_.analytics) {
      json.beginObject().key("event").value(event.kind);
      if (event.kind == "screen") {
        json.key("name").value(event.name);
      }
      json.endObject();
    }
    json.endArray();
  });

  addStateKey("platformCalls", [this](JsonOut& json) {
    json.beginArray();
    for (const engine::StaticCallRecord& call : journals_.platformCalls) {
      json.beginObject();
      json.key("class").value(call.classPath);
      json.key("method").value(call.methodName);
      json.key("signature").value(call.signature);
      json.key("args").strings(call.args);
      json.endObject();
    }
    json.endArray();
  });

  addStateKey("messageBoxes", [this](JsonOut& json) {
    json.beginArray();
    for (const ShownMessageBox& box : journals_.messageBoxes) {
      json.beginObject();
      json.key("kind").value(box.kind);
      json.key("title").value(box.title);
      json.key("message").value(box.message);
      json.key("buttons").strings(box.buttons);
      json.endObject();
    }
    json.endArray();
  });

  addStateKey("clipboard", [this](JsonOut& json) { json.value(process_.clipboard()); });
}

// Collects the journals and the captured output once, before any writer runs, so that the keys in
// one reply describe the same moment. Both are emptied afterwards, so nothing kept here carries
// over into the next reply.
std::string Driver::state() {
  journals_ = process_.takeJournals();
  // The capture function is optional; without one, "stdout" is an empty string.
  stdout_ = takeStdout_ ? takeStdout_() : std::string();
  JsonOut json;
  json.beginObject();
  for (const auto& [key, writer] : stateKeys_) {
    json.key(key);
    writer(json);
  }
  json.endObject();
  journals_ = {};
  stdout_.clear();
  return std::move(json.text());
}

}  // namespace sim
