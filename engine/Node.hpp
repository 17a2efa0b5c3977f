#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Ref.hpp"

namespace engine {

class Action;
class DrawList;
struct Touch;

inline constexpr int kInvalidTag = -1;

// A node of the scene graph. A parent owns its children (one reference each); every other pointer to
// a node is a plain non-owning handle. Removing a node stops its actions, callbacks and touch
// listeners at once and frees it at the end of the frame, so a node may remove itself from inside
// its own touch handler or scheduled callback.
class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;

  // Builds the node; `create` functions call it and return null when it fails.
  virtual bool init();
  // The class name shown by diagnostics and the headless driver.
  virtual std::string getDescription() const { return "Node"; }

  // --- tree ---
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void removeChild(Node* child);
  void removeFromParent();
  void removeAllChildren();
  Node* getParent() const { return parent_; }
  // Children in drawing order: ascending z-order, ties in the order they were added.
  const std::vector<Node*>& getChildren() const { return children_; }
  int getChildrenCount() const { return static_cast<int>(children_.size()); }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;

  // --- properties ---
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  // The point of the content (0..1 on each axis) that scale and skew keep fixed and, unless the
  // node ignores it for positioning, that the position names.
  void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  // Layers and scenes are placed by their bottom-left corner but still scale about their anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }

  void setScale(float scale) { setScale(scale, scale); }
  void setScale(float scaleX, float scaleY);
  void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
  void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Skew angles in degrees: x' = x + tan(skewX) * y, y' = y + tan(skewY) * x.
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }

  void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  // 0..255. A node's drawn opacity is its own; a parent's opacity does not multiply its children's.
  void setOpacity(std::uint8_t opacity);
  std::uint8_t getOpacity() const { return opacity_; }

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }

  // --- transforms ---
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  // The box of the content rectangle after the full transform, in the parent's space.
  Rect getBoundingBox() const;

  // --- actions ---
  Action* runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  // Actions still running on this node (a sequence counts as one; finished actions do not count).
  int getNumberOfRunningActions() const;

  // --- scheduler ---
  // Repeating callback every `interval` seconds (0 = every frame), replacing one of the same key.
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  // One-shot callback after `delay` seconds, replacing one of the same key.
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Calls `update` every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  // Cancels every callback of this node, the per-frame update included.
  void unscheduleAllCallbacks();
  virtual void update(float dt);

  // A paused node's callbacks, actions and touch listeners stand still; its children are not paused.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // --- life cycle ---
  // Called when the node becomes part of the running scene, and when it leaves it.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // True when the node's callbacks, actions and listeners may run: it is in the running scene and not paused.
  bool isActive() const { return running_ && !paused_; }
  // Stops actions, cancels callbacks and removes touch listeners of this node and all its children.
  void cleanup();

  // --- drawing ---
  // Appends this node and its visible children, in drawing order, to the draw list.
  void visit(DrawList& list, const AffineTransform& parentToWorld) const;
  // Appends the node's own picture; plain nodes draw nothing.
  virtual void draw(DrawList& list, const AffineTransform& nodeToWorld) const;

  // Something that changes what is drawn marks the frame dirty, so a still screen draws nothing.
  static void markDirty();
  static bool takeDirty();
  // Whether the frame is dirty, leaving it so.
  static bool isDirty();
  // Goes up whenever a node joins or leaves a tree or is freed, or its visibility, opacity,
  // drawing order or picture changes; moving, scaling and skewing leave it. A reader of what the
  // tree holds (not of where things stand) rebuilds what it derived only when this moved, and a
  // node it holds a handle to cannot have gone while it stands still.
  static std::uint64_t treeRevision();

 protected:
  static void noteTreeChange();

 private:
  void insertChild(Node* child);
  void sortChild(Node* child);
  void detachChild(Node* child, bool doCleanup);

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  int tag_ = kInvalidTag;
  std::string name_;
  Vec2 position_;
  Vec2 anchor_;
  bool ignoreAnchorForPosition_ = false;
  Size contentSize_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float skewX_ = 0.0f;
  float skewY_ = 0.0f;
  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  int localZOrder_ = 0;
  std::uint64_t orderOfArrival_ = 0;
  bool running_ = false;
  bool paused_ = false;
};

// Allocates a node of type T, runs its `init` and hands it to the autorelease pool; null if `init` fails.
template <typename T, typename... Args>
T* createNode(Args&&... args) {
  T* node = new T(std::forward<Args>(args)...);
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

}  // namespace engine
