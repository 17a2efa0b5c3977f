/*
 * Sets up a view, builds a scene of three panels, attaches a touch listener to the middle one and
 * runs the scene. Leaving and re-entering the foreground stop and restart the director's frame
 * loop.
 */
#include "backends/desktop/DemoApp.hpp"

#include <memory>

#include "backends/desktop/ColourPanel.hpp"
#include "engine/Director.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/GLView.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Scene.hpp"

namespace desktop {

bool DemoApp::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  // A view that is already set is kept; only its design resolution changes.
  if (director->getOpenGLView() == nullptr) {
    director->setOpenGLView(std::make_unique<engine::GLView>("Velmora demo"));
  }
  director->getOpenGLView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);

  engine::Scene* scene = engine::Scene::create();
  ColourPanel* background = ColourPanel::create({1024, 768}, 24, 70, 60);
  background->setPosition(512, 384);
  scene->addChild(background);
  ColourPanel* tile = ColourPanel::create({160, 220}, 240, 232, 210);
  // Panels are placed by their centre, so before the skew the 160 x 220 tile spans 432 to 592
  // across and 274 to 494 up.
  tile->setPosition(512, 384);
  tile->setSkewX(8.0f);
  scene->addChild(tile, 1);
  ColourPanel* shade = ColourPanel::create({300, 80}, 200, 40, 40);
  shade->setPosition(512, 140);
  shade->setOpacity(128);
  scene->addChild(shade, 2);

  // A tap on the tile pulses it, so input can be seen to work.
  auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
  listener->onTouchBegan = [tile](engine::Touch* touch, engine::Event*) {
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // to the tile's own.
    if (!tile->getBoundingBox().containsPoint(tile->getParent()->convertTouchToNodeSpace(touch))) {
      return false;
    }
    // Ends a pulse still running, so quick taps do not leave two scalings competing. The targets
    // are absolute, so a restarted pulse still ends at full size, 0.2 seconds later.
    tile->stopAllActions();
    tile->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)));
    return true;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), tile);
  director->runWithScene(scene);
  return true;
}

void DemoApp::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
}

void DemoApp::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
}

}  // namespace desktop
