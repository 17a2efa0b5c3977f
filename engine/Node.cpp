/*
 * Keeps the scene tree, its transforms and its drawing order. addChild and detachChild move a
 * parent's reference in and out and pass enter and exit calls down the tree, while actions,
 * callbacks and listeners live in the Director's managers, keyed by node. Changes feed two
 * file-wide signals: the dirty flag asks for a redraw, and the tree revision tells readers that
 * what the tree holds has changed. visit walks the sorted children and composes each node's
 * transform onto its parent's.
 */
#include "engine/Node.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/Action.hpp"
#include "engine/Director.hpp"
#include "engine/Touch.hpp"

namespace engine {
namespace {

// Shared by all parents and raised at each add, so a node that is removed and added again draws
// after its siblings of equal z-order.
std::uint64_t nextOrderOfArrival = 1;
// Starts true, so the first takeDirty reports a frame to draw even if nothing has called
// markDirty.
bool sceneDirty = true;
std::uint64_t treeChanges = 0;

bool drawsBefore(const Node* a, const Node* b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) {
    return a->getLocalZOrder() < b->getLocalZOrder();
  }
  return false;  // ties keep arrival order; the caller compares arrival itself
}

float tanDegrees(float degrees) {
  return std::tan(degrees * std::numbers::pi_v<float> / 180.0f);
}

}  // namespace

Node* Node::create() {
  return createNode<Node>();
}

Node::Node() = default;

Node::~Node() {
  noteTreeChange();
  // A node freed without being removed (never added, or freed with its parent) must leave nothing
  // behind that could call it later.
  if (Director* director = Director::peekInstance()) {
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
  }
  // A child retained elsewhere outlives this node, so its parent pointer is cleared before the
  // reference is given up. No onExit runs here; that belongs to detachChild.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
}

bool Node::init() {
  return true;
}

void Node::markDirty() {
  sceneDirty = true;
}

bool Node::isDirty() {
  return sceneDirty;
}

// Reads and clears in one step, so a change made after this call counts towards the next frame.
bool Node::takeDirty() {
  const bool was = sceneDirty;
  sceneDirty = false;
  return was;
}

std::uint64_t Node::treeRevision() {
  return treeChanges;
}

void Node::noteTreeChange() {
  ++treeChanges;
}

// --- tree ---

void Node::addChild(Node* child) {
  addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
  addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  assert(child != nullptr && "adding a null child");
  assert(child->parent_ == nullptr && "a node can have only one parent");
  // The parent's own reference, which detachChild or the destructor gives back. Without it, a node
  // fresh from createNode would go when the autorelease pool empties.
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->tag_ = tag;
  // Z-order and arrival must both be set before insertChild, which sorts by them.
  child->orderOfArrival_ = nextOrderOfArrival++;
  insertChild(child);
  markDirty();
  noteTreeChange();
  // Under a running parent the child enters at once, with both calls back to back; otherwise it
  // waits for the parent's own onEnter.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child) {
  // Children stay sorted by z-order, then by arrival.
  auto position =
      std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        // If either node draws before the other, their z-orders differ and decide; otherwise
        // arrival does. Adding a child of z 0 to siblings of z 0, 0 and 5 puts it at index 2.
        if (drawsBefore(a, b) || drawsBefore(b, a)) {
          return drawsBefore(a, b);
        }
        return a->orderOfArrival_ < b->orderOfArrival_;
      });
  children_.insert(position, child);
}

// The child's z-order has already changed, so the list may be out of order here; hence the linear
// search, and the erase before the sorted insert. Arrival is kept: among equals, a child with
// arrival 2 goes back between 1 and 3.
void Node::sortChild(Node* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  assert(it != children_.end());
  children_.erase(it);
  insertChild(child);
}

// The child leaves while still attached: onExit and cleanup run before its parent pointer is
// cleared, so an onExit override can still reach its parent. A node that is not a child here is
// ignored.
void Node::detachChild(Node* child, bool doCleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) {
    return;
  }
  if (child->running_) {
    child->onExit();
  }
  if (doCleanup) {
    child->cleanup();
  }
  children_.erase(it);
  child->parent_ = nullptr;
  markDirty();
  noteTreeChange();
  // The parent's reference goes to the frame's pool: the child is freed at the end of the frame,
  // after any handler of its own that is still running has returned.
  child->autorelease();
}

void Node::removeChild(Node* child) {
  detachChild(child, true);
}

void Node::removeFromParent() {
  if (parent_ != nullptr) {
    parent_->removeChild(this);
  }
}

void Node::removeAllChildren() {
  while (!children_.empty()) {
    detachChild(children_.back(), true);
  }
}

// Searches direct children only; when tags repeat, the first in drawing order wins.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) {
      return child;
    }
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_) {
    if (child->name_ == name) {
      return child;
    }
  }
  return nullptr;
}

// --- properties ---

void Node::setPosition(Vec2 position) {
  position_ = position;
  markDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  markDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorForPosition_ = ignore;
  markDirty();
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  markDirty();
}

void Node::setScale(float scaleX, float scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  markDirty();
}

void Node::setSkewX(float degrees) {
  skewX_ = degrees;
  markDirty();
}

void Node::setSkewY(float degrees) {
  skewY_ = degrees;
  markDirty();
}

void Node::setVisible(bool visible) {
  // Setting the same value again is free: it neither forces a redraw nor makes readers of
  // treeRevision rebuild.
  if (visible_ != visible) {
    visible_ = visible;
    markDirty();
    noteTreeChange();
  }
}

void Node::setOpacity(std::uint8_t opacity) {
  if (opacity_ != opacity) {
    opacity_ = opacity;
    markDirty();
    noteTreeChange();
  }
}

void Node::setLocalZOrder(int z) {
  if (localZOrder_ == z) {
    return;
  }
  localZOrder_ = z;
  // Without a parent only the value is stored, and addChild(child) sorts by it later.
  if (parent_ != nullptr) {
    parent_->sortChild(this);
  }
  markDirty();
  noteTreeChange();
}

// --- transforms ---

AffineTransform Node::getNodeToParentTransform() const {
  const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  // Scale and skew happen about the anchor; the position names the anchor, or the bottom-left
  // corner for nodes that ignore the anchor for positioning.
  const Vec2 pivot = ignoreAnchorForPosition_ ? position_ + anchorInPoints : position_;
  const AffineTransform scale{scaleX_, 0.0f, 0.0f, scaleY_, 0.0f, 0.0f};
  const AffineTransform skew{1.0f, tanDegrees(skewY_), tanDegrees(skewX_), 1.0f, 0.0f, 0.0f};
  // The rightmost factor applies first: anchor to the origin, scale, skew, then out to the pivot.
  // With size 100x50, anchor (0.5, 0.5), position (200, 100) and scale 2, the corner (0, 0) goes
  // to (-50, -25), (-100, -50) and then (100, 50). If the anchor is ignored for positioning, the
  // pivot is (250, 125) and the corner lands at (150, 75).
  return AffineTransform::translation(pivot.x, pivot.y) * skew * scale *
         AffineTransform::translation(-anchorInPoints.x, -anchorInPoints.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform transform = getNodeToParentTransform();
  for (const Node* p = parent_; p != nullptr; p = p->parent_) {
    // Each ancestor multiplies on the left, so its transform applies after those below it. Nothing
    // is cached: every call walks up to the root.
    transform = p->getNodeToParentTransform() * transform;
  }
  return transform;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect({{0.0f, 0.0f}, contentSize_});
}

// --- actions ---

Action* Node::runAction(std::unique_ptr<Action> action) {
  assert(action != nullptr);
  markDirty();
  return Director::getInstance()->getActionManager()->addAction(std::move(action), this);
}

void Node::stopAllActions() {
  Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
  Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
  return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

// --- scheduler ---

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  Director::getInstance()->getScheduler()->schedule(this, std::move(callback), interval, false, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  // The same scheduler call as schedule, with `true` for one shot and the delay in place of the
  // interval, so both share one set of keys per node.
  Director::getInstance()->getScheduler()->schedule(this, std::move(callback), delay, true, key);
}

void Node::unschedule(const std::string& key) {
  Director::getInstance()->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::scheduleUpdate() {
  // Capturing the bare `this` relies on cleanup and the destructor, which both unschedule the
  // node's callbacks.
  schedule([this](float dt) { update(dt); }, 0.0f, Scheduler::kUpdateKey);
}

void Node::unscheduleUpdate() {
  unschedule(Scheduler::kUpdateKey);
}

void Node::unscheduleAllCallbacks() {
  Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::update(float) {}

void Node::pause() {
  paused_ = true;
}

void Node::resume() {
  paused_ = false;
}

// --- life cycle ---

void Node::onEnter() {
  // An override must call this version; otherwise running_ stays false, the children never enter
  // and isActive keeps the node still.
  running_ = true;
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->onEnterTransitionDidFinish();
  }
}

void Node::onExit() {
  // Cleared before the children exit, so a child added from one of their handlers is not entered.
  running_ = false;
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->onExit();
  }
}

void Node::cleanup() {
  Director* director = Director::getInstance();
  director->getActionManager()->removeAllActionsFromTarget(this);
  director->getScheduler()->unscheduleAllForTarget(this);
  director->getEventDispatcher()->removeEventListenersForTarget(this);
  for (Node* child : children_) {
    child->cleanup();
  }
}

// --- drawing ---

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) const {
  // Hides the whole subtree, whatever the children's own visibility.
  if (!visible_) {
    return;
  }
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  size_t i = 0;
  // Relies on the sorted order: children below zero draw behind this node's own picture, the rest
  // over it. Z-orders -2, -1, 0 and 3 draw as -2, -1, the node, 0, 3.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
    children_[i]->visit(list, toWorld);
  }
  draw(list, toWorld);
  for (; i < children_.size(); ++i) {
    children_[i]->visit(list, toWorld);
  }
}

void Node::draw(DrawList&, const AffineTransform&) const {}

}  // namespace engine
