#pragma once

#include <memory>
#include <string>

namespace platform {

// How available a placement's video is.
enum class PlacementState : int { Ready = 0, NotAvailable = 1, Disabled = 2, Waiting = 3, NoFill = 4 };

// How a shown video ended.
enum class VideoFinishResult : int { Error = 0, Skipped = 1, Completed = 2 };

// Error codes a rewarded-video service reports.
enum class VideoErrorCode : int {
  NotInitialized = 0,
  InitializeFailed = 1,
  InvalidArgument = 2,
  ShowError = 3,
  Internal = 4
};

// Receives a rewarded-video service's events, always on the engine's main thread.
class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void onVideoClicked(const std::string& placement) = 0;
  virtual void onPlacementStateChanged(const std::string& placement, PlacementState oldState,
                                       PlacementState newState) = 0;
  virtual void onVideoReady(const std::string& placement) = 0;
  virtual void onVideoError(VideoErrorCode code, const std::string& message) = 0;
  virtual void onVideoStarted(const std::string& placement) = 0;
  virtual void onVideoFinished(const std::string& placement, VideoFinishResult result) = 0;
};

// A rewarded-video ad service. One listener at a time. Events are never delivered from inside a
// request or from another thread: they are posted to the engine's main thread and reach whoever
// listens when the frame step runs them, so a listener removed meanwhile gets nothing.
class RewardedVideoService {
 public:
  RewardedVideoService();
  virtual ~RewardedVideoService();
  RewardedVideoService(const RewardedVideoService&) = delete;
  RewardedVideoService& operator=(const RewardedVideoService&) = delete;

  // Reads its own configuration and starts making videos ready.
  virtual void initialize() = 0;
  virtual bool isReady(const std::string& placement) = 0;
  // Shows the placement's video; the events tell how it goes.
  virtual void show(const std::string& placement) = 0;

  void setListener(RewardedVideoListener* listener);
  // Stops delivery to `listener`; a listener that is not the current one changes nothing.
  void removeListener(RewardedVideoListener* listener);
  RewardedVideoListener* getListener() const;

 protected:
  void postClicked(const std::string& placement);
  void postPlacementStateChanged(const std::string& placement, PlacementState oldState,
                                 PlacementState newState);
  void postReady(const std::string& placement);
  void postError(VideoErrorCode code, const std::string& message);
  void postStarted(const std::string& placement);
  void postFinished(const std::string& placement, VideoFinishResult result);

 private:
  // Shared with the posted events, so an event that outlives the service finds no listener.
  struct ListenerSlot {
    RewardedVideoListener* listener = nullptr;
  };
  std::shared_ptr<ListenerSlot> slot_;
};

}  // namespace platform
