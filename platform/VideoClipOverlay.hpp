#pragma once

#include <functional>

#include "engine/Node.hpp"

namespace platform {

// The desktop's stand-in for a rewarded video: a full-screen "clip" drawn over the game (a dark
// backdrop, a picture of moving colour, a progress bar and a big countdown digit of the seconds
// left). It ends by itself after its length and removes itself; it also ends, early, when it leaves
// the scene for any other reason. `onEnd` runs once, with true when the clip played to its end.
class VideoClipOverlay : public engine::Node {
 public:
  VideoClipOverlay(float seconds, std::function<void(bool completed)> onEnd);
  bool init() override;
  std::string getDescription() const override { return "VideoClipOverlay"; }
  void update(float dt) override;
  void onExit() override;
  void draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) const override;

  float secondsLeft() const;
  // The whole seconds the countdown shows: 5, 4, ... 1.
  int countdownDigit() const;

 private:
  void end(bool completed);

  float seconds_;
  double elapsed_ = 0.0;
  bool ended_ = false;
  std::function<void(bool)> onEnd_;
};

}  // namespace platform
