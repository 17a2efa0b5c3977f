/*
 * Sets up the view, the first-run settings and a scene of two sprites, then hands the scene to the
 * director, which is stopped and started as the page is hidden and shown.
 */
#include "backends/web/PlaceholderApp.hpp"

#include <memory>

#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"

namespace web {

bool PlaceholderApp::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  director->setOpenGLView(std::make_unique<engine::GLView>("Velmora"));
  director->getOpenGLView()->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);

  engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  // The flag is saved together with the coins, so a later launch that reads it back leaves the
  // balance alone.
  if (!settings.getBoolForKey("ForFirstTime")) {
    settings.setBoolForKey("ForFirstTime", true);
    settings.setIntegerForKey("TotaleCoins", 100);
    settings.flush();
  }

  engine::Scene* scene = engine::Scene::create();
  // A sprite that could not be made is left out and the scene still runs.
  if (engine::Sprite* background = engine::Sprite::create("title_bg.jpg")) {
    // The middle of the 1136 x 640 design area.
    background->setPosition(568, 320);
    scene->addChild(background);
  }
  if (engine::Sprite* card = engine::Sprite::create("card_3.png")) {
    card->setPosition(300, 300);
    scene->addChild(card);
  }
  director->runWithScene(scene);
  return true;
}

void PlaceholderApp::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
}

void PlaceholderApp::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
}

}  // namespace web
