/*
 * Delivers touches to listeners tied to nodes, front-most first, and remembers by touch id which
 * of them claimed the touch by returning true from onTouchBegan. Moves, ends and cancels go to
 * those claimants alone. Handlers may remove listeners in the middle of a dispatch, so the loops
 * run over separate lists and check each listener before calling it. Removed listeners stay
 * allocated until collectGarbage, which must therefore not run inside a dispatch.
 */
#include "engine/EventDispatcher.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/Node.hpp"

namespace engine {
namespace {

// Collects nodes in drawing order: children behind (negative z) first, then the node, then the rest.
void collectInDrawingOrder(Node* node, const std::unordered_set<const Node*>& wanted,
                           std::vector<Node*>& out) {
  const std::vector<Node*>& children = node->getChildren();
  size_t i = 0;
  // Needs the children in ascending z order, as the loop stops at the first one that isn't
  // negative. For z -1, 0 and 2 the order is: the -1 child, the node itself, then 0 and 2.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    collectInDrawingOrder(children[i], wanted, out);
  }
  if (wanted.count(node) != 0) {
    out.push_back(node);
  }
  for (; i < children.size(); ++i) {
    collectInDrawingOrder(children[i], wanted, out);
  }
}

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

EventListenerTouchOneByOne* EventDispatcher::addEventListenerWithSceneGraphPriority(
    std::unique_ptr<EventListenerTouchOneByOne> listener, Node* node) {
  listener->node_ = node;
  listener->registered_ = true;
  // Taken before the move empties `listener`. The dispatcher owns the object; the caller's handle
  // ends with the collectGarbage that follows its removal.
  EventListenerTouchOneByOne* handle = listener.get();
  entries_.push_back({std::move(listener), nextId_++});
  return handle;
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [listener](const Entry& entry) { return entry.listener.get() == listener; });
  if (it == entries_.end()) {
    return;
  }
  it->listener->registered_ = false;
  // Taken out of the claims of every touch, or a later move would reach a pointer that
  // collectGarbage has freed.
  for (auto& [id, claimants] : claims_) {
    std::erase(claimants, listener);
  }
  // The listener may be the one whose handler is running right now: keep it until the frame ends.
  removed_.push_back(std::move(it->listener));
  entries_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  // Gathered first, because removeEventListener erases from entries_ and would upset a loop
  // running over it.
  std::vector<EventListenerTouchOneByOne*> doomed;
  for (const Entry& entry : entries_) {
    if (entry.listener->node_ == node) {
      doomed.push_back(entry.listener.get());
    }
  }
  for (EventListenerTouchOneByOne* listener : doomed) {
    removeEventListener(listener);
  }
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<EventListenerTouchOneByOne*> doomed;
  for (const Entry& entry : entries_) {
    doomed.push_back(entry.listener.get());
  }
  for (EventListenerTouchOneByOne* listener : doomed) {
    removeEventListener(listener);
  }
}

int EventDispatcher::listenerCount() const {
  return static_cast<int>(entries_.size());
}

bool EventDispatcher::hasListenersForTarget(const Node* node) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [node](const Entry& entry) { return entry.listener->node_ == node; });
}

bool EventDispatcher::isLive(const EventListenerTouchOneByOne* listener) const {
  // Reads the flag from the listener itself, which works for a removed one only while removed_
  // still keeps it.
  return listener->registered_;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::listenersInPriorityOrder(Node* root) const {
  std::unordered_set<const Node*> nodes;
  for (const Entry& entry : entries_) {
    nodes.insert(entry.listener->node_);
  }
  std::vector<Node*> inDrawingOrder;
  if (root != nullptr && !nodes.empty()) {
    // The walk starts at root, so listeners whose nodes are outside its tree are left out.
    collectInDrawingOrder(root, nodes, inDrawingOrder);
  }
  std::vector<EventListenerTouchOneByOne*> ordered;
  // Front-most first: reverse drawing order; several listeners of one node, newest first.
  for (auto node = inDrawingOrder.rbegin(); node != inDrawingOrder.rend(); ++node) {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      if (entry->listener->node_ == *node) {
        ordered.push_back(entry->listener.get());
      }
    }
  }
  return ordered;
}

void EventDispatcher::dispatchTouchBegan(Node* root, Touch& touch) {
  if (!enabled_) {
    return;
  }
  // A reused touch id starts without the claims of an earlier touch that never ended.
  claims_[touch.id].clear();
  Event event;
  for (EventListenerTouchOneByOne* listener : listenersInPriorityOrder(root)) {
    // Earlier handlers may have removed this listener or paused or removed its node.
    if (!isLive(listener) || !listener->node_->isActive() || !listener->onTouchBegan) {
      continue;
    }
    // A claim doesn't stop the loop: listeners further back are asked too, and several may claim
    // one touch. The second isLive keeps out a listener that removed itself in its own handler.
    if (listener->onTouchBegan(&touch, &event) && isLive(listener)) {
      claims_[touch.id].push_back(listener);
    }
  }
}

void EventDispatcher::dispatchToClaimants(Touch& touch, Phase phase) {
  auto found = claims_.find(touch.id);
  if (found == claims_.end()) {
    return;
  }
  // Copied because a handler may remove listeners, which edits the stored list, and because the
  // erase below destroys it.
  const std::vector<EventListenerTouchOneByOne*> claimants = found->second;
  // Comes before the enabled test, so a touch that ends while the dispatcher is off leaves no
  // claims behind.
  if (phase != Phase::Moved) {
    claims_.erase(touch.id);
  }
  if (!enabled_) {
    return;
  }
  Event event;
  for (EventListenerTouchOneByOne* listener : claimants) {
    if (!isLive(listener) || !listener->node_->isActive()) {
      continue;
    }
    // A reference into the listener; it stays valid if the handler removes that listener, since
    // removal only moves it to removed_.
    const auto& handler = phase == Phase::Moved   ? listener->onTouchMoved
                          : phase == Phase::Ended ? listener->onTouchEnded
                                                  : listener->onTouchCancelled;
    if (handler) {
      handler(&touch, &event);
    }
  }
}

void EventDispatcher::dispatchTouchMoved(Touch& touch) {
  dispatchToClaimants(touch, Phase::Moved);
}
void EventDispatcher::dispatchTouchEnded(Touch& touch) {
  dispatchToClaimants(touch, Phase::Ended);
}
void EventDispatcher::dispatchTouchCancelled(Touch& touch) {
  dispatchToClaimants(touch, Phase::Cancelled);
}

void EventDispatcher::collectGarbage() {
  removed_.clear();
}

}  // namespace engine
