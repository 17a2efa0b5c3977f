/*
 * Carries a video service's events to its listener as work queued on the engine's main thread. The
 * post functions copy their arguments and share the slot, and the listener is looked up when the
 * work runs, not when it is posted. An event queued before setListener() therefore reaches the new
 * listener, and one that runs after the service is gone finds null.
 */
#include "platform/RewardedVideo.hpp"

#include "engine/MainThread.hpp"

namespace platform {

RewardedVideoService::RewardedVideoService() : slot_(std::make_shared<ListenerSlot>()) {}

RewardedVideoService::~RewardedVideoService() {
  // Queued events keep the slot alive, so it has to be cleared here and not just released.
  slot_->listener = nullptr;
}

void RewardedVideoService::setListener(RewardedVideoListener* listener) {
  slot_->listener = listener;
}

void RewardedVideoService::removeListener(RewardedVideoListener* listener) {
  // After setListener(B), a late removeListener(A) leaves B in place.
  if (slot_->listener == listener) {
    slot_->listener = nullptr;
  }
}

RewardedVideoListener* RewardedVideoService::getListener() const {
  return slot_->listener;
}

void RewardedVideoService::postClicked(const std::string& placement) {
  // Copies the shared pointer; capturing this instead would dangle if the service were destroyed
  // before the work ran.
  engine::performInMainThread([slot = slot_, placement] {
    if (slot->listener != nullptr) {
      slot->listener->onVideoClicked(placement);
    }
  });
}

void RewardedVideoService::postPlacementStateChanged(const std::string& placement, PlacementState oldState,
                                                     PlacementState newState) {
  engine::performInMainThread([slot = slot_, placement, oldState, newState] {
    if (slot->listener != nullptr) {
      slot->listener->onPlacementStateChanged(placement, oldState, newState);
    }
  });
}

void RewardedVideoService::postReady(const std::string& placement) {
  engine::performInMainThread([slot = slot_, placement] {
    if (slot->listener != nullptr) {
      slot->listener->onVideoReady(placement);
    }
  });
}

void RewardedVideoService::postError(VideoErrorCode code, const std::string& message) {
  // The message is copied, so callers may pass a temporary, such as one made from a literal.
  engine::performInMainThread([slot = slot_, code, message] {
    if (slot->listener != nullptr) {
      slot->listener->onVideoError(code, message);
    }
  });
}

void RewardedVideoService::postStarted(const std::string& placement) {
  engine::performInMainThread([slot = slot_, placement] {
    if (slot->listener != nullptr) {
      slot->listener->onVideoStarted(placement);
    }
  });
}

void RewardedVideoService::postFinished(const std::string& placement, VideoFinishResult result) {
  engine::performInMainThread([slot = slot_, placement, result] {
    if (slot->listener != nullptr) {
      slot->listener->onVideoFinished(placement, result);
    }
  });
}

}  // namespace platform
