/*
 * Builds the victory popup and turns a tap into the next scene. onTouchBegan tests the buttons in
 * a fixed order; next, retry and levels go through changeScene, whose flag makes later taps do
 * nothing, while share leaves the popup as it is. The level to play is passed on in WhichLevel,
 * which the next button updates before the new scene is created.
 */
#include "screens/GameOverScene.hpp"

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/LevelLayout.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/ScreenSupport.hpp"

namespace {

// Next, retry and level select act from this opacity and drop below it once pressed.
constexpr std::uint8_t kReady = 254;
constexpr std::uint8_t kPressed = 250;
// The next button's scale at rest, set in init and handed to its press pulse too, so both follow
// from this one value.
constexpr float kNextScale = 0.7f;
constexpr float kFadeSeconds = 0.5f;

}  // namespace

GameOverScene* GameOverScene::create() {
  return engine::createNode<GameOverScene>();
}

bool GameOverScene::init() {
  if (!Layer::init()) {
    return false;
  }
  NativeInterface::GASetScreen("Velmora : VictoryScene");
  IsVictoryScene = true;
  screens::emptyTextureCache();
  // One offset serves all four buttons, so the next button stays 130.153 units above the row of
  // the other three.
  const auto margin = static_cast<float>(I5Height);
  overlaySprite = screens::addSprite(this, "overlay.png", 512.0f, 384.0f);
  screens::addSprite(this, "victory_screen.png", 512.0f, 408.0f);
  nextLevelButton = screens::addSprite(this, "btn_next_victory.png", 512.0f, 447.309f - margin, 1);
  nextLevelButton->setScale(kNextScale);
  retryButton = screens::addSprite(this, "btn_retry.png", 512.0f, 317.156f - margin, 1);
  levelsButton = screens::addSprite(this, "btn_menu_Victory.png", 375.0f, 317.156f - margin, 1);
  shareButton = screens::addSprite(this, "btn_share.png", 667.0f, 317.156f - margin, 1);
  screens::listenForTouches(this);
  return true;
}

void GameOverScene::changeScene(engine::Scene* scene) {
  // Nothing sets this back to false: the popup is done once a scene change has been asked for.
  sceneChangeAsked_ = true;
  engine::Director::getInstance()->replaceScene(scene, kFadeSeconds);
}

bool GameOverScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (sceneChangeAsked_) {
    return true;
  }
  const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  if (nextLevelButton->getBoundingBox().containsPoint(point) && nextLevelButton->getOpacity() >= kReady) {
    // After the last level there is no next board: WhichLevel goes back to 1 and the level select
    // opens. The early return keeps this case from the increment and the board below.
    if (WhichLevel == kLevelCount) {
      WhichLevel = 1;
      changeScene(LevelScreen::createScene());
      return true;
    }
    // With 68 levels, 67 becomes 68 here, while 68 itself was handled above.
    if (WhichLevel < kLevelCount) {
      ++WhichLevel;
    }
    nextLevelButton->setOpacity(kPressed);
    IsVictoryScene = false;
    screens::playEffect("btn.mp3");
    screens::pressPulse(nextLevelButton, 0.1f, 0.6f, kNextScale);
    // Created only now, after WhichLevel and IsVictoryScene have changed, so that the new board is
    // built with the new values.
    changeScene(PlayAreaScene::createScene());
  } else if (retryButton->getBoundingBox().containsPoint(point) && retryButton->getOpacity() >= kReady) {
    retryButton->setOpacity(kPressed);
    IsVictoryScene = false;
    screens::playEffect("btn.mp3");
    screens::pressPulse(retryButton, 0.1f);
    // WhichLevel is left alone, so it still names the level just finished.
    changeScene(PlayAreaScene::createScene());
  } else if (levelsButton->getBoundingBox().containsPoint(point) && levelsButton->getOpacity() >= kReady) {
    levelsButton->setOpacity(kPressed);
    IsVictoryScene = false;
    screens::playEffect("btn.mp3");
    screens::pressPulse(levelsButton, 0.1f);
    changeScene(LevelScreen::createScene());
  } else if (shareButton->getBoundingBox().containsPoint(point) &&
             shareButton->getNumberOfRunningActions() == 0) {
    screens::playEffect("btn.mp3");
    screens::pressPulse(shareButton, 0.1f);
    NativeInterface::OpenShareActivityWithScore(0.0f);
  }
  return true;
}

void GameOverScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void GameOverScene::onTouchEnded(engine::Touch*, engine::Event*) {}

std::vector<NamedMember> GameOverScene::namedMembers() const {
  return {{"nextLevelButton", nextLevelButton},
          {"retryButton", retryButton},
          {"levelsButton", levelsButton},
          {"shareButton", shareButton},
          {"overlaySprite", overlaySprite}};
}
