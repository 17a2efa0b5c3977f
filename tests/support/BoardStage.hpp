#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "engine/TextureCache.hpp"

namespace testing_support {

// The window boards are built in by tests and benchmarks: 1280 x 768 pixels over the 1024 x 768
// design area, the wide-screen profile the game always starts with (squeeze 0.8, margin 44).
// Nothing here needs a test framework, so the benchmarks use it too.
inline constexpr engine::Size kBoardWindow{1280.0f, 768.0f};

// Gives the director a view of kBoardWindow (to go with a headless backend of that size) and runs
// an empty scene on it, which it returns.
inline engine::Scene* runBoardView(const char* viewName) {
  auto view = std::make_unique<engine::GLView>(viewName);
  view->setFrameSize(kBoardWindow);
  view->setDesignResolutionSize(1024.0f, 768.0f, engine::ResolutionPolicy::ExactFit);
  engine::Director::getInstance()->setOpenGLView(std::move(view));
  engine::Scene* scene = engine::Scene::create();
  engine::Director::getInstance()->runWithScene(scene);
  engine::Director::getInstance()->applyPendingScene();
  return scene;
}

// A white picture of `width` x `height` in the texture cache under `name`.
inline void addPicture(const std::string& name, float width, float height) {
  engine::Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height * 4), 255);
  engine::TextureCache::getInstance().addImage(name, std::move(image));
}

// The generated card pictures' size in design units; at a pitch of 54 x 84, neighbours overlap.
inline constexpr float kCardWidth = 60.0f;
inline constexpr float kCardHeight = 90.0f;

// Every picture a board draws, white, of the generated assets' sizes in design units.
inline void addBoardPictures() {
  addPicture("card_overlay.png", kCardWidth, kCardHeight);
  for (int face = 0; face < 42; ++face) {
    addPicture("card_" + std::to_string(face) + ".png", kCardWidth, kCardHeight);
  }
  for (const char* name : {"selected.png", "highlight.png"}) {
    addPicture(name, kCardWidth + 20, kCardHeight + 20);
  }
  for (const char* name :
       {"btn_shuffle.png", "btn_help.png", "btn_hint.png", "btn_menu.png", "btn_paused.png"}) {
    addPicture(name, 58, 58);
  }
  for (const char* name : {"coin.png", "timer.png", "mahjong.png"}) {
    addPicture(name, 32, 32);
  }
  addPicture("mahjong_bg_1.jpg", 1024, 768);
}

// The window pixel (origin top left) where a node's centre is drawn.
inline engine::Vec2 windowPointOf(const engine::Node* node) {
  const engine::Size size = node->getContentSize();
  const engine::Vec2 world = node->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f});
  return engine::Director::getInstance()->getOpenGLView()->convertToView(world);
}

}  // namespace testing_support
