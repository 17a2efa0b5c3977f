/*
 * Finds what is on show by walking the running scene's tree afresh on each call: from the scene to
 * its first named layer, the screen, and from there to that layer's own named children, the
 * popups. Nothing is kept between calls, so a returned pointer is good only while its node stays
 * alive. Null passes through: with no scene there is no screen, and popupsOf() turns a null screen
 * into an empty list.
 */
#include "gamestate/RunningScreen.hpp"

#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"

namespace gamestate {
namespace {

const engine::Scene* runningScene() {
  const engine::Director* director = engine::Director::peekInstance();
  return director != nullptr ? director->getRunningScene() : nullptr;
}

// A screen is a layer with a name of its own; plain layers only group what a screen draws.
const engine::Layer* asScreen(const engine::Node* node) {
  const auto* layer = dynamic_cast<const engine::Layer*>(node);
  return layer != nullptr && layer->getDescription() != "Layer" ? layer : nullptr;
}

}  // namespace

const engine::Layer* runningScreen() {
  const engine::Scene* scene = runningScene();
  if (scene == nullptr) {
    return nullptr;
  }
  for (const engine::Node* child : scene->getChildren()) {
    if (const engine::Layer* screen = asScreen(child)) {
      return screen;
    }
  }
  return nullptr;
}

std::vector<const engine::Layer*> popupsOf(const engine::Layer* screen) {
  std::vector<const engine::Layer*> popups;
  if (screen == nullptr) {
    return popups;
  }
  for (const engine::Node* child : screen->getChildren()) {
    if (const engine::Layer* popup = asScreen(child)) {
      popups.push_back(popup);
    }
  }
  return popups;
}

// One pending step of the two is enough. The names must match those the popups schedule under,
// letter case included.
bool isClosing(const engine::Layer& popup) {
  return popup.isScheduled("RemoveClass") || popup.isScheduled("Deleteclass");
}

// Looks at the scene's direct children only and goes by type, not by class name.
const PlayAreaScene* runningBoard() {
  const engine::Scene* scene = runningScene();
  if (scene == nullptr) {
    return nullptr;
  }
  for (const engine::Node* child : scene->getChildren()) {
    if (const auto* board = dynamic_cast<const PlayAreaScene*>(child)) {
      return board;
    }
  }
  return nullptr;
}

}  // namespace gamestate
