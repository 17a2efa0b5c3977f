/*
 * Shows the help picture with a close button and takes itself away when that button is tapped. The
 * tap calls RemoveClass at once, which shrinks the popup and schedules Deleteclass, and that step
 * resumes the parent and detaches the popup.
 */
#include "screens/HintPopup.hpp"

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "screens/ScreenSupport.hpp"

HintPopup* HintPopup::create() {
  return engine::createNode<HintPopup>();
}

bool HintPopup::init() {
  if (!Layer::init()) {
    return false;
  }
  NativeInterface::GASetScreen("Velmora : HintPopup");
  overlaySprite = screens::addSprite(this, "overlay.png", 512.0f, 384.0f);
  screens::addSprite(this, "Help_screen.png", 512.0f, 408.0f);
  closeButton = screens::addSprite(this, "btn_close.png", 512.0f, static_cast<float>(133 - I5Height), 1);
  screens::listenForTouches(this);
  return true;
}

bool HintPopup::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  // The button's pulse counts as a running action, so a tap during it doesn't start the closing
  // again.
  if (closeButton->getBoundingBox().containsPoint(point) && closeButton->getNumberOfRunningActions() == 0) {
    RemoveClass(0.0f);
    screens::playEffect("btn.mp3");
    screens::pressPulse(closeButton, 0.2f);
  }
  return true;
}

void HintPopup::onTouchMoved(engine::Touch* touch, engine::Event*) {
  (void)convertToNodeSpace(touch->getLocation());
}

void HintPopup::onTouchEnded(engine::Touch*, engine::Event*) {}

void HintPopup::RemoveClass(float) {
  runAction(engine::ScaleTo::create(0.2f, 0.0f, 0.0f));
  scheduleOnce([this](float dt) { Deleteclass(dt); }, 0.2f, "Deleteclass");
}

void HintPopup::Deleteclass(float) {
  // The parent must be asked for before removeFromParent, after which there is none to resume.
  if (engine::Node* board = getParent(); board != nullptr) {
    board->resume();
  }
  removeFromParent();
}

std::vector<NamedMember> HintPopup::namedMembers() const {
  return {{"closeButton", closeButton}, {"overlaySprite", overlaySprite}};
}

bool HintPopup::isClosing() const {
  // onTouchBegan calls RemoveClass directly, without a timer, so on that path it is the
  // Deleteclass timer that makes this true.
  return isScheduled("RemoveClass") || isScheduled("Deleteclass");
}
