/*
 * Runs the application inside the driver's own process, so that it can be started, ended and
 * started again. launch() points the engine at its folders, seeds the random sources and installs
 * the services, then runs the application's startup; it keeps plain pointers to the recording
 * services it has handed over. collect() drains those services and the logs into journals_, which
 * takeJournals() hands out and empties. teardown() undoes a launch in a fixed order and collects
 * twice on the way, so what happens during the ending still reaches the next take.
 */
#include "backends/headless/sim/SimProcess.hpp"

#include <random>

#include "app/PlayerState.hpp"
#include "backends/sdl/SdlImageDecoder.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Random.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/RecordingMessageBox.hpp"
#include "game/AppEntry.hpp"
#include "game/GameApp.hpp"
#include "game/ProcessState.hpp"
#include "platform/AppActivity.hpp"
#include "platform/LocalClipRewardedVideo.hpp"
#include "platform/PlatformLog.hpp"
#include "platform/ScriptedRewardedVideo.hpp"
#include "platform/Services.hpp"

namespace sim {

SimProcess::SimProcess(ProcessConfig config) : config_(std::move(config)) {
  // The driver reports log lines in its answers; they do not go to standard error as well.
  engine::setLogToStderr(false);
  platform::setPlatformLogToStderr(false);
  // These records are what collect() later reports as platform calls.
  engine::StaticCall::setRecording(true);
}

SimProcess::~SimProcess() {
  teardown();
}

// A call while already launched does nothing, so its size is ignored; a new size needs a teardown
// first.
void SimProcess::launch(int width, int height) {
  if (launched_) {
    return;
  }
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setPackagedAssetPath(config_.assetFolder);
  files.setWritablePath(config_.dataFolder);
  // A configured seed is applied again at each launch, so a relaunch starts from the same random
  // sequence; without one, each launch draws a new seed.
  engine::seedRandom(config_.seed ? *config_.seed : std::random_device{}());
  // The re-deals draw from generators of their own; a seeded run seeds them too.
  setShuffleSeedForTesting(config_.seed);

  // Real pictures: the cards' and buttons' sizes decide what a tap hits.
  engine::ImageDecoder::install(std::make_unique<sdl::SdlImageDecoder>());
  auto audio = std::make_unique<engine::RecordingAudioEngine>();
  // install() takes over ownership, so the plain pointer is saved before the move. The message
  // box, video and analytics services follow the same pattern, and teardown() clears the pointers
  // before the process state is reset.
  audio_ = audio.get();
  engine::AudioEngine::install(std::move(audio));
  auto messageBox = std::make_unique<engine::RecordingMessageBox>();
  messageBox_ = messageBox.get();
  engine::MessageBox::install(std::move(messageBox));

  if (config_.videoClip) {
    video_ = nullptr;
    platform::installRewardedVideo(std::make_unique<platform::LocalClipRewardedVideo>());
  } else {
    auto video = std::make_unique<platform::ScriptedRewardedVideo>();
    video_ = video.get();
    platform::installRewardedVideo(std::move(video));
  }
  auto analytics = std::make_unique<platform::RecordingAnalytics>();
  analytics_ = analytics.get();
  platform::installAnalytics(std::move(analytics));
  // The prompt keeps the wall clock: the driver's runs are minutes long, the prompt waits days.
  platform::installRatingPrompt(std::make_unique<platform::RatingPrompt>(
      presenter_.presenter(),
      [](const std::string& link) { engine::log("Rating: opening %s", link.c_str()); }));
  // The platform side is there, but opens nothing: its calls are recorded.
  platform::registerAppActivity({[](const std::string&) { return true; },
                                 [this](const std::string& text) {
                                   // The callback writes into this object, which therefore has to
                                   // stay where it is while the callback is registered; the class
                                   // can't be copied.
                                   clipboard_ = text;
                                   return true;
                                 }});

  velmoraAppInit();
  backend_ = std::make_unique<headless::HeadlessBackend>(
      engine::Size{static_cast<float>(width), static_cast<float>(height)});
  GameApp* app = velmoraApp();
  app->initGLContextAttrs();
  // Set before the launch sequence, so the choice is already in force while that runs.
  engine::Director::getInstance()->setReducedMotion(config_.reducedMotion);
  app->applicationDidFinishLaunching();
  // Set last: if a step above throws, the flag stays false although the backend may already exist,
  // which is why teardown() checks both.
  launched_ = true;
  ++launchCount_;
}

// Appends to what is already gathered, and takes from each source, so an entry is reported once.
// The null checks let it run before the first launch and after the service pointers are cleared.
void SimProcess::collect() {
  for (std::string& line : engine::takeLogLines()) {
    journals_.log.push_back(std::move(line));
  }
  for (std::string& line : platform::takePlatformLogLines()) {
    journals_.platformLog.push_back(std::move(line));
  }
  if (analytics_ != nullptr) {
    for (platform::RecordingAnalytics::Event& event : analytics_->takeEvents()) {
      journals_.analytics.push_back(std::move(event));
    }
  }
  for (engine::StaticCallRecord& record : engine::StaticCall::takeCallRecords()) {
    journals_.platformCalls.push_back(std::move(record));
  }
  if (messageBox_ != nullptr) {
    for (engine::RecordingMessageBox::Shown& box : messageBox_->takeShown()) {
      journals_.messageBoxes.push_back({"message", std::move(box.title), std::move(box.message), {"OK"}});
    }
  }
  if (audio_ != nullptr) {
    using Kind = engine::RecordingAudioEngine::Kind;
    // Effects keep only their file name and music also its loop flag; requests of other kinds are
    // taken from the service and dropped.
    for (engine::RecordingAudioEngine::Request& request : audio_->takeRequests()) {
      if (request.kind == Kind::PlayEffect) {
        journals_.sounds.push_back(std::move(request.fileName));
      } else if (request.kind == Kind::PlayMusic) {
        journals_.music.push_back({"play", std::move(request.fileName), request.loop});
      } else if (request.kind == Kind::StopMusic) {
        journals_.music.push_back({"stop", {}, false});
      }
    }
  }
  for (platform::RatingTexts& texts : presenter_.takeShown()) {
    journals_.messageBoxes.push_back(
        {"rating", texts.title, texts.message, {texts.cancelButton, texts.rateButton, texts.laterButton}});
  }
}

Journals SimProcess::takeJournals() {
  collect();
  Journals taken = std::move(journals_);
  // A moved-from journal has no guaranteed contents, so it is replaced with an empty one before
  // the next entries are added.
  journals_ = {};
  return taken;
}

// Leaves journals_ and launchCount_ alone, so entries from the ended run can still be taken and
// the count goes on from 1 to 2 at a relaunch.
void SimProcess::teardown() {
  if (!launched_ && !backend_) {
    return;
  }
  // Scenes go first, while the application and the services they may call still exist.
  engine::Director::reset();
  velmoraAppShutdown();
  // Has to come before the pointers are cleared, since the sounds, analytics and message boxes are
  // read through them.
  collect();
  video_ = nullptr;
  analytics_ = nullptr;
  audio_ = nullptr;
  messageBox_ = nullptr;
  resetProcessState();
  backend_.reset();
  // Picks up log lines and platform calls made while the state was reset and the backend
  // destroyed, before the log and the presenter are reset below.
  collect();
  // A new process has seen no once-only log line yet.
  engine::resetLog();
  presenter_ = {};
  clipboard_.clear();
  launched_ = false;
}

}  // namespace sim
