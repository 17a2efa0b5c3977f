#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.hpp"
#include "engine/StaticCall.hpp"
#include "platform/RatingPrompt.hpp"
#include "platform/RecordingAnalytics.hpp"
#include "platform/ScriptedRatingPresenter.hpp"

namespace engine {
class RecordingAudioEngine;
class RecordingMessageBox;
}  // namespace engine

namespace platform {
class ScriptedRewardedVideo;
}

namespace sim {

// Where a simulated process runs: its data folder (the writable path), the installed assets, and
// the seed for every random source (none: a fresh seed per launch). With `videoClip`, rewarded
// videos are the desktop's own clip, which is always ready, plays its 5 s on the simulated clock
// and pays at its end, instead of the scripted service the `video` commands drive. `reducedMotion`
// says whether the player asked for less motion.
struct ProcessConfig {
  std::string dataFolder;
  std::string assetFolder;
  std::optional<std::uint32_t> seed;
  bool videoClip = false;
  bool reducedMotion = false;
};

// A message box or prompt that came up, as the driver reports it.
struct ShownMessageBox {
  std::string kind;  // "message" (the engine's message box) or "rating" (the rating prompt)
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

// What happened since the last take, gathered from the engine, the platform side and the services.
struct Journals {
  std::vector<std::string> log;
  std::vector<std::string> platformLog;
  std::vector<platform::RecordingAnalytics::Event> analytics;
  std::vector<engine::StaticCallRecord> platformCalls;
  std::vector<ShownMessageBox> messageBoxes;
  std::vector<std::string> sounds;  // effects started, by file name
  struct Music {
    std::string action;  // "play" or "stop"
    std::string fileName;
    bool loop = false;
  };
  std::vector<Music> music;
};

// One run of the application as a process would have it, on the headless backend with the
// scriptable services: launch starts it (entry point, GL attributes, the launch sequence), and
// teardown ends it, putting the engine, the services, the settings store and the process-wide
// variables back to how a new process finds them. Unflushed settings are lost, as when a process is
// killed; the data folder stays.
class SimProcess {
 public:
  explicit SimProcess(ProcessConfig config);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  void launch(int width, int height);
  void teardown();
  bool isLaunched() const { return launched_; }
  // How many times this process was launched: 1 in the first run, 2 after a relaunch, ...
  std::uint64_t launchCount() const { return launchCount_; }

  headless::HeadlessBackend& backend() { return *backend_; }
  // The scripted video service; null when the process plays the clip (ProcessConfig::videoClip).
  platform::ScriptedRewardedVideo* rewardedVideo() { return video_; }
  platform::ScriptedRatingPresenter& ratingPresenter() { return presenter_; }
  const std::string& clipboard() const { return clipboard_; }
  const ProcessConfig& config() const { return config_; }

  // Everything gathered since the last take.
  Journals takeJournals();

 private:
  void collect();

  ProcessConfig config_;
  bool launched_ = false;
  std::uint64_t launchCount_ = 0;
  std::unique_ptr<headless::HeadlessBackend> backend_;
  engine::RecordingAudioEngine* audio_ = nullptr;
  engine::RecordingMessageBox* messageBox_ = nullptr;
  platform::ScriptedRewardedVideo* video_ = nullptr;
  platform::RecordingAnalytics* analytics_ = nullptr;
  platform::ScriptedRatingPresenter presenter_;
  std::string clipboard_;
  Journals journals_;
};

}  // namespace sim
