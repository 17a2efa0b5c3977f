#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Layer.hpp"
#include "platform/RewardedVideo.hpp"
#include "toolkit/ClosingPopup.hpp"
#include "toolkit/NamedMembers.hpp"

namespace engine {
class Sprite;
struct Event;
struct Touch;
}  // namespace engine

// The coin popup over the paused board: each rewarded video watched to its end pays 20 coins,
// shown at once on the board's coin label. It must be a child of the board.
class CoinScene : public engine::Layer,
                  public platform::RewardedVideoListener,
                  public NamedMembers,
                  public ClosingPopup {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;
  // From the first closing step being due to the popup leaving its screen.
  bool isClosing() const override;

  static CoinScene* create();
  ~CoinScene() override;

  bool init() override;
  std::string getDescription() const override { return "CoinScene"; }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Closing, first step: clears IsCoinScene and shrinks the popup.
  void RemoveClass(float);
  // Closing, second step: stops listening to the video service and leaves the board.
  void Deleteclass(float);

  // The rewarded-video service's events; each writes a log line, the finished one pays.
  void onVideoClicked(const std::string& placement) override;
  void onPlacementStateChanged(const std::string& placement, platform::PlacementState oldState,
                               platform::PlacementState newState) override;
  void onVideoReady(const std::string& placement) override;
  void onVideoError(platform::VideoErrorCode code, const std::string& message) override;
  void onVideoStarted(const std::string& placement) override;
  void onVideoFinished(const std::string& placement, platform::VideoFinishResult result) override;

  // What became of the video button's presses, for a screen reader to say: counts that only grow,
  // and how the last video ended.
  struct VideoLog {
    std::int32_t noneReady = 0;
    std::int32_t started = 0;
    std::int32_t failed = 0;
    std::int32_t finished = 0;
    platform::VideoFinishResult lastResult = platform::VideoFinishResult::Completed;
  };
  VideoLog videoLog;

  engine::Sprite* videoButton = nullptr;
  engine::Sprite* closeButton = nullptr;
  engine::Sprite* overlaySprite = nullptr;
};
