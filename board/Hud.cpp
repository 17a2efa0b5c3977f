// The heads-up display: buttons, coin balance, the timer-mode clock, the one-second tick, the
// one-shot callbacks that re-enable input, and the end of a level with its reward.
#include <cstdio>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/BoardScreens.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "toolkit/ButtonFeedback.hpp"

namespace {

// The HUD sits at 1 and the popups far above it, so a popup covers the buttons. The level-complete
// popup has the highest order and is drawn over any other popup still open.
constexpr int kHudZOrder = 1;
constexpr float kHudFontSize = 22.0f;
constexpr std::uint8_t kShuffleCoolingOpacity = 150;
constexpr int kPausePopupZOrder = 500;
constexpr int kCoinPopupZOrder = 5000;
constexpr int kHelpPopupZOrder = 9999;
constexpr int kLevelCompletePopupZOrder = 444444;
constexpr float kFadeSeconds = 0.5f;

// The sprite becomes a child of the board, so the returned pointer is for later access only and
// the caller does not free it.
engine::Sprite* addHudSprite(engine::Node* board, const char* picture, float x, float y) {
  engine::Sprite* sprite = engine::Sprite::create(picture);
  sprite->setPosition(x, y);
  board->addChild(sprite, kHudZOrder);
  return sprite;
}

engine::Label* addHudLabel(engine::Node* board, const std::string& text, float x, float y) {
  engine::Label* label = engine::Label::createWithBMFont("font.fnt", text);
  label->setBMFontSize(kHudFontSize);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(x, y);
  board->addChild(label, kHudZOrder);
  return label;
}

void setLabelNumber(engine::Label* label, int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
  // enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  label->setString(text);
}

}  // namespace

void PlayAreaScene::addHeadsUpDisplay() {
  // The margin pushes the side groups outwards: it is subtracted on the left and added on the
  // right, while items at 512 stay put. With I5Width 10 it is 20, so the shuffle button moves from
  // 40 to 20 and the pause button from 984 to 1004.
  const float margin = 2.0f * static_cast<float>(I5Width);
  shuffleButton = addHudSprite(this, "btn_shuffle.png", 40.0f - margin, 727.161f);
  helpButton = addHudSprite(this, "btn_help.png", 40.0f - margin, 627.161f);
  hintButton = addHudSprite(this, "btn_hint.png", 120.0f - margin, 727.161f);
  menuButton = addHudSprite(this, "btn_menu.png", 904.0f + margin, 727.2f);
  pauseButton = addHudSprite(this, "btn_paused.png", 984.0f + margin, 727.2f);
  const std::string coins = std::to_string(NativeInterface::GetCoins());
  // Without the timer the coins take the centre and the clock labels are not created here, so code
  // that writes those labels must check IsTimerMode first, as tick does.
  if (!IsTimerMode) {
    coinIcon = addHudSprite(this, "coin.png", 512.0f, 727.2f);
    coinLabel = addHudLabel(this, coins, 542.0f, 726.0f);
    coinLabel->setHorizontalAlignment(engine::TextAlignment::Center);
    return;
  }
  coinIcon = addHudSprite(this, "coin.png", 315.695f - margin, 727.2f);
  coinLabel = addHudLabel(this, coins, 342.585f - margin, 726.0f);
  coinLabel->setHorizontalAlignment(engine::TextAlignment::Center);
  timerIcon = addHudSprite(this, "timer.png", 708.305f + margin, 727.2f);
  // The digits are cleared before the labels are built from them, so the clock starts at 00:00.
  minTens = 0;
  minUnits = 0;
  secTens = 0;
  secUnits = 0;
  minTensLabel = addHudLabel(this, std::to_string(minTens), 712.469f + margin, 726.0f);
  minUnitsLabel = addHudLabel(this, std::to_string(minUnits), 729.469f + margin, 726.0f);
  addHudLabel(this, ":", 742.469f + margin, 726.0f);
  secTensLabel = addHudLabel(this, std::to_string(secTens), 755.469f + margin, 726.0f);
  secUnitsLabel = addHudLabel(this, std::to_string(secUnits), 771.469f + margin, 726.0f);
  addHudSprite(this, "mahjong.png", 512.0f, 727.2f);
}

// The balance is refreshed before the timer check, so coins gained or spent elsewhere show up in
// both modes, even after the clock has stopped.
void PlayAreaScene::tick(float) {
  setLabelNumber(coinLabel, NativeInterface::GetCoins());
  if (!IsTimerMode || timerStopped) {
    return;
  }
  advanceClock();
  setLabelNumber(minTensLabel, minTens);
  setLabelNumber(minUnitsLabel, minUnits);
  setLabelNumber(secTensLabel, secTens);
  setLabelNumber(secUnitsLabel, secUnits);
}

// Counts one second on four separate decimal digits. Each digit either goes up and ends the call,
// or drops to 0 and carries into the next. From 03:59 both second digits reset and minUnits
// becomes 4, giving 04:00.
void PlayAreaScene::advanceClock() {
  if (secUnits <= 8) {
    ++secUnits;
    return;
  }
  secUnits = 0;
  if (secTens <= 4) {
    ++secTens;
    return;
  }
  secTens = 0;
  if (minUnits <= 8) {
    ++minUnits;
    return;
  }
  minUnits = 0;
  if (minTens <= 8) {
    ++minTens;
    return;
  }
  // After 99:59 the clock starts again at 00:00.
  minTens = 0;
  minUnits = 0;
  secTens = 0;
  secUnits = 0;
}

std::int32_t PlayAreaScene::levelReward() const {
  if (!IsTimerMode) {
    return 300;
  }
  // The tens must be tested first, because minUnits alone would read 12:30 as two minutes and pay
  // 500.
  if (minTens > 0) {
    return 100;
  }
  if (minUnits <= 3) {
    return 500;
  }
  // Only 4 to 9 minutes get here, so the divisor is never 0. Seconds are ignored and the division
  // truncates: 4 minutes pay 375, 7 pay 214 and 9 pay 166.
  return 1500 / minUnits;
}

void PlayAreaScene::tapHeadsUpButtons() {
  auto pressed = [this](const engine::Sprite* button) {
    // A button with an action still running ignores the tap, which keeps a quick double tap from
    // firing twice during its pulse.
    return button->getBoundingBox().containsPoint(touchPoint) && button->getNumberOfRunningActions() == 0;
  };
  if (pressed(shuffleButton) && shuffleButton->getOpacity() > kShuffleReadyAbove) {
    toolkit::playEffect("btn.mp3");
    // The dimmed opacity is itself the cool-down state: the test above reads it, and EnableShuffle
    // ends the wait by restoring 255.
    shuffleButton->setOpacity(kShuffleCoolingOpacity);
    toolkit::pressPulse(shuffleButton, 0.1f);
    scheduleOnce([this](float dt) { EnableShuffle(dt); }, kShuffleCoolDownSeconds, "EnableShuffle");
    shuffle();
    return;
  }
  if (pressed(helpButton)) {
    toolkit::playEffect("btn.mp3");
    toolkit::pressPulse(helpButton, 0.1f);
    OpenHintScreen(0.0f);
  }
  if (pressed(hintButton)) {
    toolkit::playEffect("hint.mp3");
    toolkit::pressPulse(hintButton, 0.1f);
    // A balance equal to the cost is enough; anything less leads to the coin popup and deducts
    // nothing.
    if (NativeInterface::GetCoins() < kHintCost) {
      openCoinPopup();
    } else {
      NativeInterface::DeductCoins(kHintCost);
      // Shows the new balance at once instead of at the next tick.
      setLabelNumber(coinLabel, NativeInterface::GetCoins());
      CreateHint();
    }
  } else if (pressed(menuButton)) {
    openLevelSelect();
  } else if (pressed(pauseButton)) {
    toolkit::playEffect("btn.mp3");
    toolkit::pressPulse(pauseButton, 0.1f);
    openPausePopup();
  } else {
    engine::log("x=%f  y=%f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
  }
}

void PlayAreaScene::EnableTouch(float) {
  touchLocked = false;
}

void PlayAreaScene::EnableShuffle(float) {
  shuffleButton->setOpacity(255);
}

void PlayAreaScene::OpenGameComplete(float) {
  if (IsTimerMode) {
    // The level-complete popup does not pause the board, so this flag is what keeps tick from
    // moving the clock on after the end.
    timerStopped = true;
  }
  // The reward is credited before the popup is built, and also when no popup factory is installed.
  NativeInterface::AddCoins(levelReward());
  toolkit::playEffect("victory.mp3");
  openLevelCompletePopup();
}

void PlayAreaScene::OpenHintScreen(float) {
  // The factory is checked before pausing, so a board without the screens keeps running.
  if (boardScreens().helpPopup == nullptr) {
    return;
  }
  pause();
  if (engine::Layer* popup = boardScreens().helpPopup(); popup != nullptr) {
    addChild(popup, kHelpPopupZOrder, kHelpPopupTag);
  } else {
    resume();  // nothing would ever resume the board
  }
}

void PlayAreaScene::openCoinPopup() {
  if (boardScreens().coinPopup == nullptr) {
    return;
  }
  pause();
  // The flag is already set while the factory runs, and both it and the pause are undone if no
  // popup comes back.
  IsCoinScene = true;
  if (engine::Layer* popup = boardScreens().coinPopup(); popup != nullptr) {
    addChild(popup, kCoinPopupZOrder);
  } else {
    IsCoinScene = false;
    resume();
  }
}

void PlayAreaScene::openPausePopup() {
  if (boardScreens().pausePopup == nullptr) {
    return;
  }
  pause();
  IsPauseScene = true;
  if (engine::Layer* popup = boardScreens().pausePopup(); popup != nullptr) {
    addChild(popup, kPausePopupZOrder);
  } else {
    IsPauseScene = false;
    resume();
  }
}

void PlayAreaScene::openLevelSelect() {
  engine::TextureCache& textures = engine::TextureCache::getInstance();
  textures.removeAllTextures();
  textures.removeUnusedTextures();
  // Drops the board's pending callbacks, a running shuffle cool-down included, so that none fires
  // during the half-second change of scene.
  unscheduleAllCallbacks();
  toolkit::playEffect("btn.mp3");
  toolkit::pressPulse(menuButton, 0.5f);
  if (boardScreens().levelSelectScene != nullptr) {
    engine::Director::getInstance()->replaceScene(boardScreens().levelSelectScene(), kFadeSeconds);
  }
}

void PlayAreaScene::openLevelCompletePopup() {
  if (boardScreens().levelCompletePopup == nullptr) {
    return;
  }
  if (engine::Layer* popup = boardScreens().levelCompletePopup(); popup != nullptr) {
    addChild(popup, kLevelCompletePopupZOrder);
  }
}

std::vector<NamedMember> PlayAreaScene::namedMembers() const {
  // The pointers are set by addHeadsUpDisplay, so call this after it. The names are plain strings
  // and do not follow when a member is renamed.
  return {{"shuffleButton", shuffleButton},
          {"hintButton", hintButton},
          {"helpButton", helpButton},
          {"menuButton", menuButton},
          {"pauseButton", pauseButton}};
}
