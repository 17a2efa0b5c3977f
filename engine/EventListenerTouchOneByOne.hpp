#pragma once

#include <functional>

#include "engine/Touch.hpp"

namespace engine {

class Node;

// A listener that sees touches one at a time. It gets moved, ended and cancelled only for a touch
// whose began it answered with true. Listeners never swallow: every listener sees every touch.
class EventListenerTouchOneByOne {
 public:
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  Node* getNode() const { return node_; }
  bool isRegistered() const { return registered_; }

 private:
  friend class EventDispatcher;
  Node* node_ = nullptr;
  bool registered_ = false;
};

}  // namespace engine
