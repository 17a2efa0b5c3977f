#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/EventListenerTouchOneByOne.hpp"

namespace engine {

class Node;

// Delivers touches to listeners registered at their node's scene-graph priority: the listener of the
// node drawn in front first, then the others in reverse drawing order. Only listeners whose node is
// in the running scene and not paused are asked. Listeners added or removed during a dispatch take
// effect safely: a removed listener is not called again, an added one sees the next touch.
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();

  // Registers the listener for `node`; the dispatcher owns it. Returns the non-owning handle.
  EventListenerTouchOneByOne* addEventListenerWithSceneGraphPriority(
      std::unique_ptr<EventListenerTouchOneByOne> listener, Node* node);
  void removeEventListener(EventListenerTouchOneByOne* listener);
  void removeEventListenersForTarget(Node* node);
  void removeAllEventListeners();
  int listenerCount() const;
  bool hasListenersForTarget(const Node* node) const;

  // Switched off, the dispatcher drops every touch.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // The director calls these with touches already converted to design space. `root` is the scene
  // whose nodes take part.
  void dispatchTouchBegan(Node* root, Touch& touch);
  void dispatchTouchMoved(Touch& touch);
  void dispatchTouchEnded(Touch& touch);
  void dispatchTouchCancelled(Touch& touch);

  // Frees listeners removed during dispatch; the director calls it at the end of each frame.
  void collectGarbage();

 private:
  struct Entry {
    std::unique_ptr<EventListenerTouchOneByOne> listener;
    std::uint64_t id = 0;
  };

  std::vector<EventListenerTouchOneByOne*> listenersInPriorityOrder(Node* root) const;
  enum class Phase { Moved, Ended, Cancelled };
  void dispatchToClaimants(Touch& touch, Phase phase);
  bool isLive(const EventListenerTouchOneByOne* listener) const;

  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<EventListenerTouchOneByOne>> removed_;
  // Touch id -> listeners that claimed it, in the order they were asked.
  std::map<int, std::vector<EventListenerTouchOneByOne*>> claims_;
  bool enabled_ = true;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
