#pragma once

#include <string>
#include <vector>

#include "platform/RewardedVideo.hpp"

namespace platform {

// A rewarded-video service driven by a script (tests, the headless driver): nothing is ready until
// told, a shown video plays until finish() is called, and every event can be made to happen.
// Everything asked of it is kept in a journal.
class ScriptedRewardedVideo final : public RewardedVideoService {
 public:
  void initialize() override;
  bool isReady(const std::string& placement) override;
  // A ready placement starts (state Ready -> Waiting, then started); one that is not ready gives
  // an error event.
  void show(const std::string& placement) override;

  // Makes videos available (every placement) or not, with a state change and a ready event when
  // they become available.
  void setAvailable(bool available);
  bool isAvailable() const { return available_; }
  // Ends the video that plays with a finished event; false when none plays.
  bool finish(VideoFinishResult result = VideoFinishResult::Completed);
  bool isPlaying() const { return playing_; }
  const std::string& playingPlacement() const { return placement_; }

  // Events on demand.
  void emitClicked(const std::string& placement) { postClicked(placement); }
  void emitReady(const std::string& placement) { postReady(placement); }
  void emitError(VideoErrorCode code, const std::string& message) { postError(code, message); }
  void emitStarted(const std::string& placement) { postStarted(placement); }
  void emitFinished(const std::string& placement, VideoFinishResult result) {
    postFinished(placement, result);
  }
  void emitPlacementStateChanged(const std::string& placement, PlacementState oldState,
                                 PlacementState newState) {
    postPlacementStateChanged(placement, oldState, newState);
  }

  // "initialize", "isReady <placement>", "show <placement>", "finish <result>", oldest first;
  // cleared by the take.
  std::vector<std::string> takeJournal();
  bool isInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
  bool available_ = false;
  bool playing_ = false;
  std::string placement_;
  std::vector<std::string> journal_;
};

}  // namespace platform
