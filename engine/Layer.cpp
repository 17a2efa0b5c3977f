/*
 * Creates nodes that take the director's window size once, when init runs.
 */
#include "engine/Layer.hpp"

#include "engine/Director.hpp"

namespace engine {

Layer* Layer::create() {
  return createNode<Layer>();
}

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace engine
