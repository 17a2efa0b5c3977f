#pragma once

#include <memory>
#include <string>

#include "platform/RewardedVideo.hpp"

namespace platform {

// The rewarded video of the desktop and web builds, which have no ad network: a local clip
// (VideoClipOverlay) of a few seconds with a countdown, shown over the running scene. Touches are
// switched off while it plays. Every placement is ready once initialised and while no clip plays;
// a clip that plays to its end reports "completed", one cut short (its scene went away) reports
// "skipped".
class LocalClipRewardedVideo final : public RewardedVideoService {
 public:
  static constexpr float kClipSeconds = 5.0f;
  // Drawn over everything the game puts in a scene.
  static constexpr int kOverlayZOrder = 1 << 30;

  LocalClipRewardedVideo();
  ~LocalClipRewardedVideo() override;

  void initialize() override;
  bool isReady(const std::string& placement) override;
  void show(const std::string& placement) override;

  bool isPlaying() const { return clip_ != nullptr; }

 private:
  struct Clip;
  void endClip(bool completed);

  bool initialized_ = false;
  std::shared_ptr<Clip> clip_;
};

}  // namespace platform
