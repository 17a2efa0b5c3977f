/*
 * Offers a rewarded video in a popup and adds coins when the video service reports the finish.
 * init registers the popup as the service's listener; a tap on the video button only asks for the
 * show, and the coins come later through onVideoFinished. Closing runs on timers: 0.3 s after the
 * tap RemoveClass starts the shrinking, and 0.2 s after that Deleteclass unregisters the popup and
 * detaches it. videoLog counts the outcomes on the way.
 */
#include "screens/CoinScene.hpp"

#include <cstdio>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "platform/Services.hpp"
#include "screens/ScreenSupport.hpp"

namespace {

constexpr const char* kPlacement = "";
constexpr int kVideoReward = 20;
constexpr std::uint8_t kReady = 254;
// Must stay below kReady: the close button's opacity is what tells a first tap from a later one.
constexpr std::uint8_t kPressed = 250;
constexpr float kVideoScale = 0.7f;

}  // namespace

CoinScene* CoinScene::create() {
  return engine::createNode<CoinScene>();
}

CoinScene::~CoinScene() {
  // Normally Deleteclass has done this; a popup that goes with its scene must not stay the listener.
  platform::rewardedVideo().removeListener(this);
}

bool CoinScene::init() {
  if (!Layer::init()) {
    return false;
  }
  IsCoinScene = true;
  platform::rewardedVideo().setListener(this);
  screens::emptyTextureCache();
  const auto margin = static_cast<float>(I5Height);
  // The same margin is taken from both buttons' heights, so they stay 85.472 units apart whatever
  // I5Height is.
  overlaySprite = screens::addSprite(this, "overlay.png", 512.0f, 384.0f);
  screens::addSprite(this, "coins_screen.png", 512.0f, 408.0f);
  videoButton = screens::addSprite(this, "btn_video.png", 512.0f, 342.777f - margin, 1);
  videoButton->setScale(kVideoScale);
  closeButton = screens::addSprite(this, "btn_close.png", 512.0f, 257.305f - margin, 1);
  screens::listenForTouches(this);
  return true;
}

bool CoinScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  if (closeButton->getBoundingBox().containsPoint(point) && closeButton->getOpacity() >= kReady) {
    closeButton->setOpacity(kPressed);
    // The board runs again from the tap on, while the popup is still there for about 0.5 s (0.3 s
    // of waiting, 0.2 s of shrinking).
    if (engine::Node* board = getParent(); board != nullptr) {
      board->resume();
    }
    screens::playEffect("btn.mp3");
    screens::pressPulse(closeButton, 0.1f);
    // isClosing looks this timer up by its name, so the two strings must stay the same.
    scheduleOnce([this](float dt) { RemoveClass(dt); }, 0.3f, "RemoveClass");
  } else if (videoButton->getBoundingBox().containsPoint(point) && videoButton->getOpacity() >= kReady &&
             videoButton->getNumberOfRunningActions() == 0) {
    // This button keeps its opacity when pressed; the count of running actions holds off another
    // tap while its pulse runs.
    NativeInterface::GASetScreen("Velmora : WatchVideo");
    screens::playEffect("btn.mp3");
    screens::pressPulse(videoButton, 0.1f, 0.6f, kVideoScale);
    platform::RewardedVideoService& video = platform::rewardedVideo();
    if (video.isReady(kPlacement)) {
      video.show(kPlacement);
    } else {
      // With no video ready nothing is shown by the service, so no listener event will follow; the
      // press is counted here.
      ++videoLog.noneReady;
      engine::MessageBox::getInstance().show("No Ads To Display.", "Please Try After Sometime.");
    }
  }
  return true;
}

void CoinScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void CoinScene::onTouchEnded(engine::Touch*, engine::Event*) {}

void CoinScene::RemoveClass(float) {
  IsCoinScene = false;
  runAction(engine::ScaleTo::create(0.2f, 0.0f, 0.0f));
  // The wait equals the shrinking time, so the popup is detached as its scale reaches 0.
  scheduleOnce([this](float dt) { Deleteclass(dt); }, 0.2f, "Deleteclass");
}

void CoinScene::Deleteclass(float) {
  // Unregister first: leaving the parent may end this object's life, so nothing may use its
  // members after removeFromParent.
  platform::rewardedVideo().removeListener(this);
  removeFromParent();
}

void CoinScene::onVideoClicked(const std::string& placement) {
  engine::log("unityads click %s", placement.c_str());
}

void CoinScene::onPlacementStateChanged(const std::string& placement, platform::PlacementState oldState,
                                        platform::PlacementState newState) {
  engine::log("unityads state change %s %d->%d", placement.c_str(), static_cast<int>(oldState),
              static_cast<int>(newState));
}

void CoinScene::onVideoReady(const std::string& placement) {
  engine::log("unityads ready %s", placement.c_str());
}

void CoinScene::onVideoError(platform::VideoErrorCode code, const std::string& message) {
  engine::log("unityads error %d %s", static_cast<int>(code), message.c_str());
  ++videoLog.failed;
}

void CoinScene::onVideoStarted(const std::string& placement) {
  engine::log("unityads start %s", placement.c_str());
  ++videoLog.started;
}

void CoinScene::onVideoFinished(const std::string& placement, platform::VideoFinishResult result) {
  engine::log("unityads finish %d %s", static_cast<int>(result), placement.c_str());
  ++videoLog.finished;
  videoLog.lastResult = result;
  NativeInterface::AddCoins(kVideoReward);
  // The cast gives null when the parent is missing or is no board. The coins are already added by
  // then, and only the label's refresh is skipped.
  if (auto* board = dynamic_cast<PlayAreaScene*>(getParent());
      board != nullptr && board->coinLabel != nullptr) {
    // Room enough for a 32-bit number: "-2147483648" and its terminator take 12 characters.
    char text[16];
    std::snprintf(text, sizeof text, "%d", NativeInterface::GetCoins());
    board->coinLabel->setString(text);
  }
}

std::vector<NamedMember> CoinScene::namedMembers() const {
  return {{"videoButton", videoButton}, {"closeButton", closeButton}, {"overlaySprite", overlaySprite}};
}

// RemoveClass schedules Deleteclass while it runs itself, so the second timer takes over from the
// first.
bool CoinScene::isClosing() const {
  return isScheduled("RemoveClass") || isScheduled("Deleteclass");
}
