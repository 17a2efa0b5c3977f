#pragma once

#include <memory>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"

namespace screens {

template <typename Screen>
void listenForTouches(Screen* screen) {
  auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
  listener->onTouchBegan = [screen](engine::Touch* touch, engine::Event* event) {
    return screen->onTouchBegan(touch, event);
  };
  listener->onTouchMoved = [screen](engine::Touch* touch, engine::Event* event) {
    screen->onTouchMoved(touch, event);
  };
  listener->onTouchEnded = [screen](engine::Touch* touch, engine::Event* event) {
    screen->onTouchEnded(touch, event);
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      std::move(listener), screen);
}

}  // namespace screens
