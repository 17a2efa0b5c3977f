/*
 * Checks which layers hear a released key, and when. Keys enter through the director, and
 * KeyScreen layers placed in the fixture's scene record what reaches them, so a test reads their
 * lists afterwards.
 */
#include <vector>

#include "engine/EventDispatcher.hpp"
#include "tests/engine/EngineFixture.hpp"

namespace {

// A screen that writes down the keys it hears, and can be told to replace the scene when it does.
class KeyScreen : public engine::Layer {
 public:
  void onKeyReleased(engine::KeyCode key) override {
    heard.push_back(key);
    if (replaceOnKey) {
      engine::Director::getInstance()->replaceScene(engine::Scene::create(), 0.5f);
    }
  }
  std::vector<engine::KeyCode> heard;
  // Off by default, so that a key is only recorded unless a test asks for the scene change.
  bool replaceOnKey = false;
};

class KeyDispatch : public EngineFixture {
 protected:
  KeyScreen* addScreen(engine::Node* parent) {
    KeyScreen* screen = engine::createNode<KeyScreen>();
    parent->addChild(screen);
    return screen;
  }
};

TEST_F(KeyDispatch, TheRunningScenesScreensHearAKeyAndNothingDeeper) {
  KeyScreen* screen = addScreen(scene);
  KeyScreen* popup = addScreen(screen);
  backend->step();
  director()->handleKeyReleased(engine::KeyCode::Back);
  EXPECT_EQ(screen->heard, std::vector<engine::KeyCode>{engine::KeyCode::Back});
  EXPECT_TRUE(popup->heard.empty()) << "a popup inside a screen is not asked";
}

TEST_F(KeyDispatch, NoKeyArrivesWhileInputIsOffOrAFadeRunsOrTheScreenIsPaused) {
  KeyScreen* screen = addScreen(scene);
  backend->step();
  director()->getEventDispatcher()->setEnabled(false);
  director()->handleKeyReleased(engine::KeyCode::Back);
  // Input goes back on before the pause, so that each key meets just one obstacle.
  director()->getEventDispatcher()->setEnabled(true);
  screen->pause();
  director()->handleKeyReleased(engine::KeyCode::Back);
  screen->resume();
  EXPECT_TRUE(screen->heard.empty());

  screen->replaceOnKey = true;
  director()->handleKeyReleased(engine::KeyCode::Back);
  // Two frames of 1/60 s are far less than the 0.5 s fade, so the second key arrives while it
  // runs.
  backend->step(2);
  ASSERT_TRUE(director()->isInTransition());
  director()->handleKeyReleased(engine::KeyCode::Back);
  EXPECT_EQ(screen->heard.size(), 1u) << "the fade drops the second key";
}

}  // namespace
