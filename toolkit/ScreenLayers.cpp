/*
 * Sorts the live node tree into a screen, its popups and the layer in front, by testing each
 * node's type at run time. The running screen's direct children give the popups, and their order
 * decides which is in front. Nothing is cached, so each call sees the tree as it stands.
 */
#include "toolkit/ScreenLayers.hpp"

#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "toolkit/ClosingPopup.hpp"
#include "toolkit/NamedMembers.hpp"

namespace toolkit {

engine::Layer* asScreen(engine::Node* node) {
  auto* layer = dynamic_cast<engine::Layer*>(node);
  // A cross-cast: it succeeds only if the layer's own class also derives from NamedMembers.
  return layer != nullptr && dynamic_cast<const NamedMembers*>(layer) != nullptr ? layer : nullptr;
}

engine::Layer* runningScreen() {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) {
    return nullptr;
  }
  for (engine::Node* child : scene->getChildren()) {
    if (engine::Layer* screen = asScreen(child)) {
      return screen;
    }
  }
  return nullptr;
}

std::vector<engine::Layer*> popupsOf(const engine::Layer* screen) {
  std::vector<engine::Layer*> popups;
  if (screen == nullptr) {
    return popups;
  }
  for (engine::Node* child : screen->getChildren()) {
    if (engine::Layer* popup = asScreen(child)) {
      popups.push_back(popup);
    }
  }
  return popups;
}

bool isClosing(const engine::Layer& popup) {
  const auto* closing = dynamic_cast<const ClosingPopup*>(&popup);
  // A popup without the ClosingPopup interface counts as open.
  return closing != nullptr && closing->isClosing();
}

engine::Layer* frontOwner(engine::Layer* screen, const std::vector<engine::Layer*>& popups) {
  for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup) {
    if (!isClosing(**popup)) {
      return *popup;
    }
  }
  return screen;
}

}  // namespace toolkit
