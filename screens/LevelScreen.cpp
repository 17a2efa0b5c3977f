/*
 * Builds a paged level select and routes each tap to a level, a page turn, the title screen or a
 * change of mode. CureentPageLavelScene2 (counted from 1) and posLayer (the scroll distance)
 * describe the page shown; they change together, and init reads them to open on that page. Picking
 * a level sets levelPicked, which shuts out further choices until RedirectLevel opens the board.
 * update keeps setting the arrows' opacity, which onTouchBegan uses as its test for whether they
 * can be pressed.
 */
#include "screens/LevelScreen.hpp"

#include <cstdio>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/LevelLayout.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "engine/Touch.hpp"
#include "screens/IdleMotion.hpp"
#include "screens/MainScreen.hpp"
#include "screens/ScreenSupport.hpp"
#include "toolkit/SpriteEffects.hpp"

namespace {

// Also the distance of one page turn; the steps of 1024 in posLayer must match it.
constexpr float kPageWidth = 1024.0f;
constexpr int kLevelButtonZOrder = 2;
// Page buttons are touchable from this opacity; 0 on the first or last page.
constexpr std::uint8_t kPageButtonReady = 201;
// The home button is touchable from this opacity and drops below it once pressed.
constexpr std::uint8_t kHomeReady = 254;
constexpr std::uint8_t kHomePressed = 250;

}  // namespace

engine::Scene* LevelScreen::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (LevelScreen* screen = create(); screen != nullptr) {
    scene->addChild(screen);
  }
  // The scene is returned even when create gave null, and is then empty.
  return scene;
}

LevelScreen* LevelScreen::create() {
  return engine::createNode<LevelScreen>();
}

bool LevelScreen::init() {
  if (!Layer::init()) {
    return false;
  }
  NativeInterface::GASetScreen("Velmora : LevelScreen");
  screens::emptyTextureCache();

  // Items on the right add this margin and those on the left subtract it, so a positive value
  // moves both sides outward while the middle stays put.
  const float margin = 2.0f * static_cast<float>(I5Width);
  screens::addSprite(this, "title_bg.jpg", 512.0f, 384.0f);
  snowFall = engine::ParticleSystem::create("SnowFall.plist");
  snowFall->setPosition(512.0f, 768.0f);
  addChild(snowFall);
  screens::stillSnowIfMotionReduced(snowFall);
  coinBadge = screens::addSprite(this, "coin_level.png", margin + 819.333f, 711.71f, 1);
  char coins[16];
  std::snprintf(coins, sizeof coins, "%d", NativeInterface::GetCoins());
  coinCountLabel = engine::Label::createWithBMFont("font.fnt", coins);
  coinCountLabel->setAnchorPoint({0.5f, 0.5f});
  coinCountLabel->setHorizontalAlignment(engine::TextAlignment::Center);
  coinCountLabel->setBMFontSize(22.0f);
  coinCountLabel->setPosition(margin + 855.0f, 709.179f);
  addChild(coinCountLabel, 1);
  levelTitle = screens::addSprite(this, "level_title.png", 512.0f, 713.728f, 1);
  arcadeButton = screens::addSprite(this, "btn_arcade.png", 99.582f - margin, 711.71f, 1);
  timerButton = screens::addSprite(this, "btn_timer.png", 99.582f - margin, 649.592f, 1);
  homeButton = screens::addSprite(this, "btn_home.png", margin + 969.0f, 713.728f, 1);
  nextPageButton = screens::addSprite(this, "btn_next.png", margin + 941.097f, 373.571f, 1);
  prevPageButton = screens::addSprite(this, "btn_back.png", 82.903f - margin, 373.571f, 1);
  // Below kPageButtonReady, so the back arrow can't be pressed before update first sets its
  // opacity.
  prevPageButton->setOpacity(0);
  pageLayer = engine::Layer::create();
  pageLayer->setContentSize({3072.0f, 768.0f});
  pageLayer->setPosition(0.0f, 768.0f);
  addChild(pageLayer);

  totleSubLevel = kLevelCount;
  // Rounds up so that a part-filled page counts: 9 levels at 4 a page give 2 + 1 = 3 pages.
  pageCount = totleSubLevel / kLevelsPerPage + (totleSubLevel % kLevelsPerPage != 0 ? 1 : 0);
  engine::log("Total Pages :%d", pageCount);
  // Needs totleSubLevel set above, and must run before the loop below, which uses the buttons it
  // makes.
  createLevelButtons();
  for (int n = 1; n <= totleSubLevel; ++n) {
    // Button n waits n seconds, then grows and shrinks for 0.4 s, over and over: level 1 every 1.4
    // s, level 10 every 10.4 s. These buttons thus have an action running all the time, so their
    // action count can't serve as a test for taps.
    levelButtons[n]->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(static_cast<float>(n)),
                                 screens::idleStep(engine::ScaleTo::create(0.2f, 1.1f)),
                                 screens::idleStep(engine::ScaleTo::create(0.2f, 1.0f)))));
  }
  if (IsTimerMode) {
    timerButton->setTexture("btn_timer_sel.png");
  } else {
    arcadeButton->setTexture("btn_arcade_sel.png");
  }

  screens::listenForTouches(this);
  scheduleUpdate();

  // Page 1 also resets posLayer. Other pages rely on the value kept from the page turns: on page 3
  // it is 2048, which puts the layer at x = -2048.
  if (CureentPageLavelScene2 == 1) {
    posLayer = 0;
    pageLayer->setPosition(0.0f, 768.0f);
    prevPageButton->setVisible(false);
    nextPageButton->setVisible(true);
  } else {
    pageLayer->setPosition(static_cast<float>(-posLayer), 768.0f);
    if (CureentPageLavelScene2 == kLevelPageCount) {
      nextPageButton->setVisible(false);
    }
    prevPageButton->setVisible(true);
  }
  if (isIphone) {
    setScaleX(0.8f);
  }
  return true;
}

void LevelScreen::createLevelButtons() {
  // Two columns and two rows, in reading order; the second table gives distances down from the top
  // edge.
  static constexpr float kSlotX[kLevelsPerPage] = {320.0f, 720.0f, 320.0f, 720.0f};
  static constexpr float kSlotFromTop[kLevelsPerPage] = {247.0f, 247.0f, 537.0f, 537.0f};
  for (int n = 1; n <= totleSubLevel; ++n) {
    // Level 6 at 4 a page: page 5 / 4 = 1 and slot 5 % 4 = 1, so it sits at x = 1024 + 720 = 1744,
    // y = -247. Subtracting 1 first keeps level 4 on the first page.
    const int page = (n - 1) / kLevelsPerPage;
    const int slot = (n - 1) % kLevelsPerPage;
    char picture[32];
    std::snprintf(picture, sizeof picture, "level_%d.png", n);
    // One page of pictures shows at a time: each is read from its file when its page first
    // shows, not all of them now.
    engine::TextureCache::getInstance().addImageDeferred(picture);
    // pageLayer sits at (0, 768): its own origin is the design space's top-left corner.
    const engine::Vec2 position{kPageWidth * static_cast<float>(page) + kSlotX[slot], -kSlotFromTop[slot]};
    levelButtons[n] = createSprite(pageLayer, picture, position, n, kLevelButtonZOrder);
  }
}

void LevelScreen::update(float) {
  // The touch code looks at opacity, not at visibility, so these zeros are what stops a press on
  // an arrow that leads nowhere.
  prevPageButton->setOpacity(CureentPageLavelScene2 == 1 ? 0 : 255);
  nextPageButton->setOpacity(CureentPageLavelScene2 == kLevelPageCount ? 0 : 255);
}

void LevelScreen::onKeyReleased(engine::KeyCode key) {
  // The Back key takes the same way as the home button, with the same conditions.
  if (key == engine::KeyCode::Back) {
    goHome();
  }
}

bool LevelScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The level buttons are children of the scrolling pageLayer and the others of this screen, so
  // each group needs the touch in its own parent's space.
  const engine::Vec2 onPage = pageLayer->convertToNodeSpace(touch->getLocation());
  const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
  for (int n = 1; n <= totleSubLevel; ++n) {
    engine::Sprite* button = levelButtons[n];
    // While the pages slide, the layer has a running action and no level can be picked.
    if (button->getBoundingBox().containsPoint(onPage) && pageLayer->getNumberOfRunningActions() == 0 &&
        !levelPicked) {
      // Set at once, so this touch can't pick a second level in the loop, nor press an arrow, home
      // or mode button below.
      levelPicked = true;
      const engine::Size size = button->getContentSize();
      AddParticle(button, "TapPartical.plist", {size.width / 2.0f, size.height / 2.0f - 40.0f}, false, false,
                  999);
      screens::playEffect("btn.mp3");
      TapEffect(button);
      WhichLevel = n;
      // The delay leaves the tap effect time to be seen; levelPicked keeps other choices out
      // meanwhile.
      scheduleOnce([this](float dt) { RedirectLevel(dt); }, 0.5f, "RedirectLevel");
    }
  }

  // Reads levelPicked at the time of each call, so it also sees a level picked by this same touch.
  auto ready = [this, &point](const engine::Sprite* button) {
    return button->getBoundingBox().containsPoint(point) && button->getNumberOfRunningActions() == 0 &&
           !levelPicked;
  };
  if (ready(nextPageButton) && nextPageButton->getOpacity() >= kPageButtonReady) {
    screens::playEffect("btn.mp3");
    screens::pressPulse(nextPageButton, 0.2f);
    ++CureentPageLavelScene2;
    // posLayer grows as the layer moves left: going from page 1 to 2 takes it from 0 to 1024 and
    // the layer from x = 0 to -1024.
    posLayer += 1024;
    pageLayer->runAction(engine::MoveBy::create(0.4f, {-kPageWidth, 0.0f}));
    // This test uses pageCount while update and init use kLevelPageCount, so the two must agree.
    if (CureentPageLavelScene2 == pageCount) {
      nextPageButton->setVisible(false);
    }
    prevPageButton->setVisible(true);
  } else if (ready(prevPageButton) && prevPageButton->getOpacity() >= kPageButtonReady) {
    screens::playEffect("btn.mp3");
    screens::pressPulse(prevPageButton, 0.2f);
    // The reverse of the step above: posLayer falls by 1024 as the layer moves right by the same
    // distance.
    posLayer -= 1024;
    pageLayer->runAction(engine::MoveBy::create(0.4f, {kPageWidth, 0.0f}));
    --CureentPageLavelScene2;
    if (CureentPageLavelScene2 == 1) {
      prevPageButton->setVisible(false);
    }
    if (CureentPageLavelScene2 < pageCount) {
      nextPageButton->setVisible(true);
    }
  } else if (ready(homeButton) && homeButton->getOpacity() >= kHomeReady) {
    goHome();
  } else if (ready(timerButton)) {
    screens::playEffect("btn.mp3");
    // Both pictures are set on each mode tap, so that just one of the two buttons looks selected.
    timerButton->setTexture("btn_timer_sel.png");
    arcadeButton->setTexture("btn_arcade.png");
    IsTimerMode = true;
    IsVictoryScene = false;
    IsPauseScene = false;
    screens::pressPulse(timerButton, 0.1f);
  } else if (ready(arcadeButton)) {
    screens::playEffect("btn.mp3");
    timerButton->setTexture("btn_timer.png");
    arcadeButton->setTexture("btn_arcade_sel.png");
    IsTimerMode = false;
    IsVictoryScene = false;
    IsPauseScene = false;
    screens::pressPulse(arcadeButton, 0.1f);
  }
  return true;
}

// Returns false and changes nothing while the home button is busy or already pressed, or once a
// level is picked; true means the title screen has been asked for.
bool LevelScreen::goHome() {
  if (homeButton->getNumberOfRunningActions() != 0 || homeButton->getOpacity() < kHomeReady || levelPicked) {
    return false;
  }
  screens::emptyTextureCache();
  unscheduleAllCallbacks();
  // No input reaches any screen until the title screen switches the dispatcher on again.
  engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
  // From here on a second call fails the opacity test, even after the pulse has ended.
  homeButton->setOpacity(kHomePressed);
  screens::playEffect("btn.mp3");
  screens::pressPulse(homeButton, 0.1f);
  engine::Director::getInstance()->replaceScene(MainScreen::createScene(), 0.5f);
  return true;
}

void LevelScreen::onTouchMoved(engine::Touch*, engine::Event*) {}

void LevelScreen::onTouchEnded(engine::Touch*, engine::Event*) {}

void LevelScreen::RedirectLevel(float) {
  screens::emptyTextureCache();
  unscheduleAllCallbacks();
  // Must come before createScene: done afterwards, it would drop from the cache whatever pictures
  // the new board had loaded while being built.
  engine::TextureCache::getInstance().removeAllTextures();
  engine::Director::getInstance()->replaceScene(PlayAreaScene::createScene());
}

std::vector<NamedMember> LevelScreen::namedMembers() const {
  return {{"coinCountLabel", coinCountLabel}, {"levelTitle", levelTitle},
          {"coinBadge", coinBadge},           {"nextPageButton", nextPageButton},
          {"prevPageButton", prevPageButton}, {"arcadeButton", arcadeButton},
          {"timerButton", timerButton},       {"homeButton", homeButton}};
}
