/*
 * Shows the pause popup and carries out its two choices. Resume closes it in timed steps: 0.3 s
 * after the tap RemoveClass wakes the parent board and starts the shrinking, and 0.2 s later
 * Deleteclass takes the popup off the board. Retry skips those steps and replaces the whole scene
 * with a new board. IsPauseScene is set in init and cleared by either choice.
 */
#include "screens/PauseScene.hpp"

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "screens/ScreenSupport.hpp"

PauseScene* PauseScene::create() {
  return engine::createNode<PauseScene>();
}

bool PauseScene::init() {
  if (!Layer::init()) {
    return false;
  }
  NativeInterface::GASetScreen("Velmora : PauseScene");
  IsPauseScene = true;
  screens::emptyTextureCache();
  // I5Height lowers both buttons alike: at 20 they sit at y 357.104.
  const auto buttonY = static_cast<float>(377.104 - I5Height);
  overlaySprite = screens::addSprite(this, "overlay.png", 512.0f, 384.0f);
  screens::addSprite(this, "paused_screen.png", 512.0f, 408.0f);
  resumeButton = screens::addSprite(this, "btn_resume.png", 411.999f, buttonY, 1);
  retryButton = screens::addSprite(this, "btn_retry.png", 612.001f, buttonY, 1);
  screens::listenForTouches(this);
  return true;
}

bool PauseScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  // These buttons have no idle motion, so a count of 0 means at rest; the title screen's buttons
  // wobble and are compared with 1 instead. A button with an action still running ignores the tap.
  if (resumeButton->getBoundingBox().containsPoint(point) && resumeButton->getNumberOfRunningActions() == 0) {
    IsPauseScene = false;
    screens::playEffect("btn.mp3");
    screens::pressPulse(resumeButton, 0.1f);
    scheduleOnce([this](float dt) { RemoveClass(dt); }, 0.3f, "RemoveClass");
  } else if (retryButton->getBoundingBox().containsPoint(point) &&
             retryButton->getNumberOfRunningActions() == 0) {
    IsPauseScene = false;
    screens::playEffect("btn.mp3");
    screens::pressPulse(retryButton, 0.1f);
    engine::Director::getInstance()->replaceScene(PlayAreaScene::createScene(), 0.5f);
  }
  return true;
}

void PauseScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
  (void)convertToNodeSpace(touch->getLocation());
}

void PauseScene::onTouchEnded(engine::Touch*, engine::Event*) {}

void PauseScene::RemoveClass(float) {
  // The popup must be a child of the board it covers, as the parent is what gets resumed. Without
  // a parent the closing steps still run.
  if (engine::Node* board = getParent(); board != nullptr) {
    board->resume();
  }
  IsPauseScene = false;
  runAction(engine::ScaleTo::create(0.2f, 0.0f, 0.0f));
  // The delay equals the length of the shrinking, so the popup leaves when it has reached zero
  // size. Change both together.
  scheduleOnce([this](float dt) { Deleteclass(dt); }, 0.2f, "Deleteclass");
}

void PauseScene::Deleteclass(float) {
  // The parent may hold the last reference, so nothing here may touch a member after this call.
  removeFromParent();
}

std::vector<NamedMember> PauseScene::namedMembers() const {
  return {{"resumeButton", resumeButton}, {"retryButton", retryButton}, {"overlaySprite", overlaySprite}};
}

// The keys must match those given to scheduleOnce. RemoveClass schedules the second step itself,
// which joins the two waits; retry schedules neither, so it doesn't count as closing.
bool PauseScene::isClosing() const {
  return isScheduled("RemoveClass") || isScheduled("Deleteclass");
}
