/*
 * Gives a new scene the director's window size as read in init, not updated here afterwards.
 */
#include "engine/Scene.hpp"

#include "engine/Director.hpp"

namespace engine {

Scene* Scene::create() {
  return createNode<Scene>();
}

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace engine
