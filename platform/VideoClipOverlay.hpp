#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/Node.hpp"
#include "platform/VideoClipScript.hpp"

namespace engine {
class Texture;
}

namespace platform {

// The desktop's stand-in for a rewarded video: a full-screen clip drawn over the game from the
// generated pictures (VideoClipScript says what shows when): tiles pairing off on a tray under the
// night sky, a countdown badge, a bar that empties, and "+20 coins" at the end. Pictures missing
// from the asset folder are left out (a dark backdrop and plain tiles stand in), and the clip
// still runs its length. It ends by itself after its length and removes itself; it also ends,
// early, when it leaves the scene for any other reason. `onEnd` runs once, with true when the
// clip played to its end.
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
  // What the clip shows now.
  ClipFrame frame() const;

 private:
  void end(bool completed);
  const engine::Texture* card(int face) const;

  float seconds_;
  double elapsed_ = 0.0;
  bool ended_ = false;
  std::function<void(bool)> onEnd_;
  std::shared_ptr<engine::Texture> stage_, countdown_, reward_, glow_, spark_;
  std::array<std::shared_ptr<engine::Texture>, kClipPairs> cards_;
  std::array<int, kClipPairs> cardFaces_{};
};

}  // namespace platform
