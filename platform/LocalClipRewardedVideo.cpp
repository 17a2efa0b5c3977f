/*
 * Plays a local clip as an overlay node on the running scene and reports its progress through the
 * base class's post functions. show() makes a shared Clip record, switches the event dispatcher
 * off and adds the overlay; the overlay's callback leads to endClip(), which restores the
 * dispatcher and posts the result. A set clip_ is what marks a video as playing, and initialize()
 * must come before show().
 */
#include "platform/LocalClipRewardedVideo.hpp"

#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "platform/VideoClipOverlay.hpp"

namespace platform {

// Shared with the overlay's end callback, so neither side holds a pointer past the other's life.
struct LocalClipRewardedVideo::Clip {
  LocalClipRewardedVideo* service = nullptr;
  VideoClipOverlay* overlay = nullptr;
  std::string placement;
  bool touchesWereOn = true;
};

LocalClipRewardedVideo::LocalClipRewardedVideo() = default;

LocalClipRewardedVideo::~LocalClipRewardedVideo() {
  if (clip_) {
    // The record is cut from the service before the overlay is removed, so a callback fired by the
    // removal finds no service to call.
    std::shared_ptr<Clip> clip = std::move(clip_);
    clip->service = nullptr;
    if (engine::Director* director = engine::Director::peekInstance()) {
      director->getEventDispatcher()->setEnabled(clip->touchesWereOn);
    }
    if (clip->overlay != nullptr) {
      clip->overlay->removeFromParent();
    }
  }
}

void LocalClipRewardedVideo::initialize() {
  if (initialized_) {
    return;
  }
  initialized_ = true;
  postPlacementStateChanged("", PlacementState::NotAvailable, PlacementState::Ready);
  postReady("");
}

bool LocalClipRewardedVideo::isReady(const std::string&) {
  return initialized_ && !clip_;
}

void LocalClipRewardedVideo::show(const std::string& placement) {
  if (!initialized_) {
    postError(VideoErrorCode::NotInitialized, "the video service is not initialised");
    return;
  }
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (clip_ || scene == nullptr) {
    postError(VideoErrorCode::ShowError,
              clip_ ? "a video is already playing" : "nothing on screen to play over");
    return;
  }
  auto clip = std::make_shared<Clip>();
  clip->service = this;
  clip->placement = placement;
  std::weak_ptr<Clip> weak = clip;
  auto* overlay = engine::createNode<VideoClipOverlay>(kClipSeconds, [weak](bool completed) {
    if (std::shared_ptr<Clip> live = weak.lock()) {
      // Forgets the overlay first, so the destructor won't try to remove one that has already
      // ended.
      live->overlay = nullptr;
      if (live->service != nullptr) {
        live->service->endClip(completed);
      }
    }
  });
  // Nothing has been changed yet at this point, so a failure leaves touches on and the service
  // still ready.
  if (overlay == nullptr) {
    postError(VideoErrorCode::Internal, "the clip could not be made");
    return;
  }
  clip->overlay = overlay;
  // Read before touches go off, so a dispatcher that was already disabled stays disabled after the
  // clip.
  clip->touchesWereOn = director->getEventDispatcher()->isEnabled();
  clip_ = clip;
  director->getEventDispatcher()->setEnabled(false);
  scene->addChild(overlay, kOverlayZOrder);
  engine::log("Playing the local video clip (%.0f s)", static_cast<double>(kClipSeconds));
  postPlacementStateChanged(placement, PlacementState::Ready, PlacementState::Waiting);
  postStarted(placement);
}

void LocalClipRewardedVideo::endClip(bool completed) {
  if (!clip_) {
    return;
  }
  // Emptying clip_ makes a second call return early and lets isReady() answer true before the
  // finish event is delivered.
  std::shared_ptr<Clip> clip = std::move(clip_);
  if (engine::Director* director = engine::Director::peekInstance()) {
    director->getEventDispatcher()->setEnabled(clip->touchesWereOn);
  }
  postFinished(clip->placement, completed ? VideoFinishResult::Completed : VideoFinishResult::Skipped);
  postPlacementStateChanged(clip->placement, PlacementState::Waiting, PlacementState::Ready);
}

}  // namespace platform
