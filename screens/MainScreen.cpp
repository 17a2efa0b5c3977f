/*
 * Builds the title screen, handles its taps and hands over to the level select. init places the
 * sprites, starts their idle motion and sets the two switch pictures from the shared flags
 * IsBgMusic and isEffectOn, which onTouchBegan later flips together with the audio volumes. A tap
 * on play takes a one-way path: it removes the touch listeners, schedules RedirectLevel a second
 * later, and that swaps the scene once the assets have arrived. The other buttons act at once and
 * leave the screen in place.
 */
#include "screens/MainScreen.hpp"

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "engine/AssetArrival.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "engine/Touch.hpp"
#include "screens/IdleMotion.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/ScreenSupport.hpp"

namespace {

constexpr const char* kMoreGamesLink = "market://search?q=pub:Tavrix";
constexpr const char* kRateLink = "market://details?id=com.tavrix.velmora";
// The play button is ready at exactly this opacity; pressing it lowers it below.
constexpr std::uint8_t kPlayReady = 255;
// One step below kPlayReady: enough to fail the equality test in onTouchBegan, while the button
// looks the same to the eye.
constexpr std::uint8_t kPlayPressed = 254;

// Skews, waits a while of its own (2 to 6 s, drawn once) and bounces, for ever (in place, with
// the same timing, where motion is reduced).
void wobble(engine::Node* button) {
  auto skew = engine::SkewBy::create(0.2f, 0.0f, 2.0f);
  auto back = skew->reverse();
  // Dividing by 2^32 puts r in 0 up to, but not including, 1. A draw of 1073741824 gives r = 0.25
  // and a wait of 3 s. The wait is fixed inside the repeated sequence, so each button keeps its
  // own rhythm and they drift apart.
  const double r = static_cast<double>(engine::randomU32()) / 4294967296.0;
  const float wait = static_cast<float>(2.0 + 4.0 * r);
  button->runAction(engine::RepeatForever::create(engine::Sequence::create(
      screens::idleStep(std::move(skew)), screens::idleStep(std::move(back)), engine::DelayTime::create(wait),
      screens::idleStep(engine::ScaleTo::create(0.1f, 1.05f)),
      screens::idleStep(engine::ScaleTo::create(0.1f, 1.0f)))));
}

}  // namespace

// When create gives null, the scene still comes back, without a screen in it.
engine::Scene* MainScreen::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (MainScreen* screen = create(); screen != nullptr) {
    scene->addChild(screen);
  }
  return scene;
}

MainScreen* MainScreen::create() {
  return engine::createNode<MainScreen>();
}

bool MainScreen::init() {
  if (!Layer::init()) {
    return false;
  }
  NativeInterface::GASetScreen("Velmora : MainScreen");
  WhichLevel = 1;
  screens::emptyTextureCache();

  // The margin pushes the more button right and the two switches left. With I5Width at 10 it is
  // 20: more sits at x 728.271 and the sound button at 81.852.
  const float margin = 2.0f * static_cast<float>(I5Width);
  screens::addSprite(this, "title_bg.jpg", 512.0f, 384.0f);
  // The snow shares z-order 0 with the background and is added after it, so it is drawn over the
  // background but under the logo and buttons at z-order 1.
  snowFall = engine::ParticleSystem::create("SnowFall.plist");
  snowFall->setPosition(512.0f, 768.0f);
  addChild(snowFall);
  screens::stillSnowIfMotionReduced(snowFall);
  titleLogo = screens::addSprite(this, "title_1.png", 514.639f, 557.096f, 1);
  playButton = screens::addSprite(this, "btn_play_title.png", 512.0f, 293.444f, 1);
  moreButton = screens::addSprite(this, "btn_more.png", margin + 708.271f, 63.971f, 1);
  rateButton = screens::addSprite(this, "btn_rate.png", 506.131f, 119.154f, 1);
  soundButton = screens::addSprite(this, "btn_sound_on.png", 101.852f - margin, 136.028f, 1);
  musicButton = screens::addSprite(this, "btn_music_on.png", 303.992f - margin, 63.971f, 1);

  // One round takes 3 s: 2 s of rest, 0.5 s shrinking to 0.9 and 0.5 s growing back.
  titleLogo->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(2.0f), screens::idleStep(engine::ScaleTo::create(0.5f, 0.9f)),
      screens::idleStep(engine::ScaleTo::create(0.5f, 1.0f)))));
  for (engine::Sprite* button : {playButton, moreButton, soundButton, rateButton, musicButton}) {
    wobble(button);
  }

  // The sprites were created with their "on" pictures; the flags may already be off when the
  // player returns here, so the pictures are set again from them.
  soundButton->setTexture(IsBgMusic ? "btn_sound_on.png" : "btn_sound_off.png");
  musicButton->setTexture(isEffectOn ? "btn_music_on.png" : "btn_music_off.png");

  screens::listenForTouches(this);
  // The level select's home button switched input off on its way here.
  engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
  // Narrows the whole layer, children included. Touches still match the buttons because
  // onTouchBegan converts them to this layer's own space first.
  if (isIphone) {
    setScaleX(0.8f);
  }
  return true;
}

void MainScreen::onEnter() {
  Layer::onEnter();
  // Started whatever IsBgMusic says: the switch mutes by setting the volume to 0 and does not stop
  // the track.
  engine::AudioEngine::getInstance().playBackgroundMusic("mahjong_bg.mp3", true);
}

void MainScreen::onKeyReleased(engine::KeyCode key) {
  if (key == engine::KeyCode::Back) {
    engine::Director::getInstance()->end();
  }
}

bool MainScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  if (playButton->getBoundingBox().containsPoint(point) && playButton->getOpacity() == kPlayReady) {
    screens::playEffect("btn.mp3");
    // With the listeners gone, a second tap during the one-second wait can't schedule another
    // change of screen; the lowered opacity closes the test above as well.
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    playButton->setOpacity(kPlayPressed);
    IsVictoryScene = false;
    IsPauseScene = false;
    screens::pressPulse(playButton, 0.1f);
    scheduleOnce([this](float dt) { RedirectLevel(dt); }, 1.0f, "RedirectLevel");
    return true;
  }
  // The one running action is the endless wobble from init. While anything else runs on the button
  // as well, a tap on it opens no link. The rate button works the same way.
  if (moreButton->getBoundingBox().containsPoint(point) && moreButton->getNumberOfRunningActions() == 1) {
    screens::playEffect("btn.mp3");
    NativeInterface::OpenURL(kMoreGamesLink);
    screens::pressPulse(moreButton, 0.1f);
  }
  if (rateButton->getBoundingBox().containsPoint(point) && rateButton->getNumberOfRunningActions() == 1) {
    screens::playEffect("btn.mp3");
    NativeInterface::OpenURL(kRateLink);
    screens::pressPulse(rateButton, 0.1f);
  }
  engine::AudioEngine& audio = engine::AudioEngine::getInstance();
  // The switches have no such guard, so each tap flips the setting, however quickly taps follow
  // each other. Flag, volume and picture must change together, since init draws the picture from
  // the flag alone.
  if (soundButton->getBoundingBox().containsPoint(point)) {
    screens::playEffect("btn.mp3");
    screens::pressPulse(soundButton, 0.1f);
    if (!IsBgMusic) {
      audio.setBackgroundMusicVolume(1.0f);
      IsBgMusic = true;
      soundButton->setTexture("btn_sound_on.png");
    } else {
      audio.setBackgroundMusicVolume(0.0f);
      soundButton->setTexture("btn_sound_off.png");
      IsBgMusic = false;
    }
  }
  if (musicButton->getBoundingBox().containsPoint(point)) {
    screens::playEffect("btn.mp3");
    screens::pressPulse(musicButton, 0.1f);
    if (!isEffectOn) {
      audio.setEffectsVolume(1.0f);
      isEffectOn = true;
      musicButton->setTexture("btn_music_on.png");
    } else {
      audio.setEffectsVolume(0.0f);
      musicButton->setTexture("btn_music_off.png");
      isEffectOn = false;
    }
  }
  return true;
}

void MainScreen::onTouchMoved(engine::Touch*, engine::Event*) {}

void MainScreen::onTouchEnded(engine::Touch*, engine::Event*) {}

void MainScreen::RedirectLevel(float) {
  // The level select's pictures may still be on their way (the web page fetches them behind the
  // title): the tap has been taken, and the screen changes once they are here.
  engine::AssetArrival::getInstance().whenAllHere([] {
    // Clearing comes before createScene, so the textures the new screen loads while it is built
    // are not thrown away. The callback captures nothing and so doesn't depend on this screen
    // still existing.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::Director::getInstance()->replaceScene(LevelScreen::createScene());
  });
}

std::vector<NamedMember> MainScreen::namedMembers() const {
  return {{"titleLogo", titleLogo},   {"playButton", playButton}, {"soundButton", soundButton},
          {"rateButton", rateButton}, {"moreButton", moreButton}, {"musicButton", musicButton}};
}
