#include "backends/headless/sim/SimScreens.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/PlayerState.hpp"
#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "screens/CoinScene.hpp"
#include "screens/GameOverScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/PauseScene.hpp"

namespace sim {
namespace {

using NamedNode = std::pair<const char*, const engine::Node*>;

// The running scene's screen layer, or null.
engine::Layer* runningScreen() {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) {
    return nullptr;
  }
  for (engine::Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<engine::Layer*>(child);
        layer != nullptr && layer->getDescription() != "Layer") {
      return layer;
    }
  }
  return nullptr;
}

// The popups open over a screen: its screen-layer children, in drawing order (front-most last).
std::vector<const engine::Layer*> popupsOf(const engine::Layer* screen) {
  std::vector<const engine::Layer*> popups;
  if (screen == nullptr) {
    return popups;
  }
  for (const engine::Node* child : screen->getChildren()) {
    if (auto* layer = dynamic_cast<const engine::Layer*>(child);
        layer != nullptr && layer->getDescription() != "Layer") {
      popups.push_back(layer);
    }
  }
  return popups;
}

// A node's hit-test box (its bounding box in its parent's space) in window pixels:
// [left, top, width, height], origin top left.
void writeWindowBox(JsonOut& json, const engine::Node* node) {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::GLView* view = director->getOpenGLView();
  const engine::Rect box = node->getBoundingBox();
  const engine::AffineTransform toWorld =
      node->getParent() != nullptr ? node->getParent()->getNodeToWorldTransform() : engine::AffineTransform{};
  float left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (const engine::Vec2 corner :
       {engine::Vec2{box.minX(), box.minY()}, engine::Vec2{box.maxX(), box.minY()},
        engine::Vec2{box.minX(), box.maxY()}, engine::Vec2{box.maxX(), box.maxY()}}) {
    const engine::Vec2 world = toWorld.apply(corner);
    const engine::Vec2 pixel = view != nullptr ? view->convertToView(world) : world;
    if (first) {
      left = right = pixel.x;
      top = bottom = pixel.y;
      first = false;
    }
    left = std::min(left, pixel.x);
    right = std::max(right, pixel.x);
    top = std::min(top, pixel.y);
    bottom = std::max(bottom, pixel.y);
  }
  auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
  json.beginArray()
      .value(rounded(left))
      .value(rounded(top))
      .value(rounded(right - left))
      .value(rounded(bottom - top))
      .endArray();
}

void writeButton(JsonOut& json, const engine::Node* node) {
  if (node == nullptr) {
    json.null();
    return;
  }
  json.beginObject();
  json.key("opacity").value(static_cast<int>(node->getOpacity()));
  json.key("box");
  writeWindowBox(json, node);
  json.key("visible").value(node->isVisible());
  const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
  json.key("picture").value(sprite != nullptr ? sprite->getFileName() : std::string());
  json.key("actions").value(node->getNumberOfRunningActions());
  json.key("scale").value(static_cast<double>(node->getScaleX()));
  json.endObject();
}

// The own buttons of one screen or popup, by member name.
std::vector<NamedNode> buttonsOf(const engine::Node* node) {
  if (const auto* title = dynamic_cast<const MainScreen*>(node)) {
    return {{"titleLogo", title->titleLogo},     {"playButton", title->playButton},
            {"soundButton", title->soundButton}, {"rateButton", title->rateButton},
            {"moreButton", title->moreButton},   {"musicButton", title->musicButton}};
  }
  if (const auto* levels = dynamic_cast<const LevelScreen*>(node)) {
    return {{"coinCountLabel", levels->coinCountLabel}, {"levelTitle", levels->levelTitle},
            {"coinBadge", levels->coinBadge},           {"nextPageButton", levels->nextPageButton},
            {"prevPageButton", levels->prevPageButton}, {"arcadeButton", levels->arcadeButton},
            {"timerButton", levels->timerButton},       {"homeButton", levels->homeButton}};
  }
  if (const auto* pause = dynamic_cast<const PauseScene*>(node)) {
    return {{"resumeButton", pause->resumeButton},
            {"retryButton", pause->retryButton},
            {"overlaySprite", pause->overlaySprite}};
  }
  if (const auto* complete = dynamic_cast<const GameOverScene*>(node)) {
    return {{"nextLevelButton", complete->nextLevelButton},
            {"retryButton", complete->retryButton},
            {"levelsButton", complete->levelsButton},
            {"shareButton", complete->shareButton},
            {"overlaySprite", complete->overlaySprite}};
  }
  if (const auto* help = dynamic_cast<const HintPopup*>(node)) {
    return {{"closeButton", help->closeButton}, {"overlaySprite", help->overlaySprite}};
  }
  if (const auto* coins = dynamic_cast<const CoinScene*>(node)) {
    return {{"videoButton", coins->videoButton},
            {"closeButton", coins->closeButton},
            {"overlaySprite", coins->overlaySprite}};
  }
  return {};
}

// A popup closes in steps: RemoveClass (it starts to shrink) and Deleteclass (it leaves the scene).
bool isClosing(const engine::Layer* popup) {
  return popup->isScheduled("RemoveClass") || popup->isScheduled("Deleteclass");
}

void writeScreen(JsonOut& json, const engine::Layer* node) {
  json.beginObject();
  json.key("class").value(node->getDescription());
  for (const auto& [name, button] : buttonsOf(node)) {
    json.key(name);
    writeButton(json, button);
  }
  if (const auto* levels = dynamic_cast<const LevelScreen*>(node)) {
    json.key("page").value(CureentPageLavelScene2);
    json.key("levelPicked").value(levels->levelPicked);
    json.key("pageLayer").beginObject();
    json.key("position")
        .beginArray()
        .value(static_cast<double>(levels->pageLayer->getPositionX()))
        .value(static_cast<double>(levels->pageLayer->getPositionY()))
        .endArray();
    json.key("actions").value(levels->pageLayer->getNumberOfRunningActions());
    json.endObject();
    json.key("levelButtons").beginArray();
    for (int n = 1; n < 100 && levels->levelButtons[n] != nullptr; ++n) {
      writeWindowBox(json, levels->levelButtons[n]);
    }
    json.endArray();
  }
  json.endObject();
}

}  // namespace

void addScreenCommandsAndState(Driver& driver) {
  driver.addStateKey("popups", [](JsonOut& json) {
    json.beginArray();
    for (const engine::Layer* popup : popupsOf(runningScreen())) {
      json.value(popup->getDescription());
    }
    json.endArray();
  });

  driver.addStateKey("closingPopups", [](JsonOut& json) {
    json.beginArray();
    for (const engine::Layer* popup : popupsOf(runningScreen())) {
      if (isClosing(popup)) {
        json.value(popup->getDescription());
      }
    }
    json.endArray();
  });

  driver.addStateKey("screen", [](JsonOut& json) {
    const engine::Layer* screen = runningScreen();
    if (screen == nullptr) {
      json.null();
      return;
    }
    json.beginObject();
    json.key(screen->getDescription());
    writeScreen(json, screen);
    for (const engine::Layer* popup : popupsOf(screen)) {
      json.key(popup->getDescription());
      writeScreen(json, popup);
    }
    json.endObject();
  });

  driver.addStateKey("ended", [](JsonOut& json) {
    const engine::Director* director = engine::Director::peekInstance();
    json.value(director != nullptr && director->isEndRequested());
  });
}

}  // namespace sim
