#pragma once

#include <string>
#include <vector>

#include "engine/Layer.hpp"
#include "toolkit/ClosingPopup.hpp"
#include "toolkit/NamedMembers.hpp"

namespace engine {
class Sprite;
struct Event;
struct Touch;
}  // namespace engine

// The pause popup over the paused board: resume lets the level go on where it stopped, retry
// starts the same level again with a new deal.
class PauseScene : public engine::Layer, public NamedMembers, public ClosingPopup {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;
  // From the first closing step being due to the popup leaving its screen.
  bool isClosing() const override;

  static PauseScene* create();

  bool init() override;
  std::string getDescription() const override { return "PauseScene"; }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Closing, first step: resumes the board and shrinks the popup.
  void RemoveClass(float);
  // Closing, second step: leaves the board.
  void Deleteclass(float);

  engine::Sprite* resumeButton = nullptr;
  engine::Sprite* retryButton = nullptr;
  engine::Sprite* overlaySprite = nullptr;
};
