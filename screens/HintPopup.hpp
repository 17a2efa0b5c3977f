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

// The help popup: the rules of the game as one picture over the paused board, and a close button.
// The board knows it is open by its tag.
class HintPopup : public engine::Layer, public NamedMembers, public ClosingPopup {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;
  // From the first closing step being due to the popup leaving its screen.
  bool isClosing() const override;

  static HintPopup* create();

  bool init() override;
  std::string getDescription() const override { return "HintPopup"; }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Closing, first step: shrinks the popup.
  void RemoveClass(float);
  // Closing, second step: resumes the board and leaves it.
  void Deleteclass(float);

  engine::Sprite* closeButton = nullptr;
  engine::Sprite* overlaySprite = nullptr;
};
