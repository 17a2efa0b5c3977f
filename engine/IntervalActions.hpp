#pragma once

#include <memory>
#include <vector>

#include "engine/Action.hpp"
#include "engine/Geometry.hpp"

namespace engine {

// Scales the node from its scale at the start to the given scale.
class ScaleTo : public FiniteTimeAction {
 public:
  static std::unique_ptr<ScaleTo> create(float duration, float scale) {
    return create(duration, scale, scale);
  }
  static std::unique_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
  ScaleTo(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> clone() const override;

 private:
  float startX_ = 1.0f, startY_ = 1.0f, endX_, endY_;
};

// Moves the node by a distance from where it is at the start. Moves that overlap on one node add
// up: each step applies only this action's own change since its last step, so whatever else moved
// the node meanwhile (another move, a setPosition) is kept.
class MoveBy : public FiniteTimeAction {
 public:
  static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
  MoveBy(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> clone() const override;

 private:
  Vec2 start_;
  // Where this action last put the node: a difference from it is someone else's move.
  Vec2 previous_;
  Vec2 delta_;
};

// Changes the node's skew angles by the given degrees.
class SkewBy : public FiniteTimeAction {
 public:
  static std::unique_ptr<SkewBy> create(float duration, float deltaSkewX, float deltaSkewY);
  SkewBy(float duration, float deltaSkewX, float deltaSkewY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  std::unique_ptr<FiniteTimeAction> clone() const override;
  // The same skew the other way, over the same time.
  std::unique_ptr<SkewBy> reverse() const;

 private:
  float startX_ = 0.0f, startY_ = 0.0f, deltaX_, deltaY_;
};

// Waits.
class DelayTime : public FiniteTimeAction {
 public:
  static std::unique_ptr<DelayTime> create(float duration);
  explicit DelayTime(float duration) : FiniteTimeAction(duration) {}
  void update(float) override {}
  std::unique_ptr<FiniteTimeAction> clone() const override;
};

// Runs actions one after the other; counts as one action on its node.
class Sequence : public FiniteTimeAction {
 public:
  template <typename... Actions>
  static std::unique_ptr<Sequence> create(std::unique_ptr<Actions>... actions) {
    std::vector<std::unique_ptr<FiniteTimeAction>> list;
    (list.push_back(std::move(actions)), ...);
    return std::make_unique<Sequence>(std::move(list));
  }
  explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  std::unique_ptr<FiniteTimeAction> clone() const override;

 private:
  static float totalDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& actions);

  std::vector<std::unique_ptr<FiniteTimeAction>> actions_;
  std::vector<bool> started_;
  std::vector<bool> finished_;
};

// Back-out easing: the wrapped action overshoots its end a little and settles back on it.
class EaseBackOut : public FiniteTimeAction {
 public:
  static std::unique_ptr<EaseBackOut> create(std::unique_ptr<FiniteTimeAction> inner);
  explicit EaseBackOut(std::unique_ptr<FiniteTimeAction> inner);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  std::unique_ptr<FiniteTimeAction> clone() const override;
  static float ease(float t);

 private:
  std::unique_ptr<FiniteTimeAction> inner_;
};

// Repeats an action for ever; never done.
class RepeatForever : public Action {
 public:
  static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteTimeAction> inner);
  explicit RepeatForever(std::unique_ptr<FiniteTimeAction> inner);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;

 private:
  std::unique_ptr<FiniteTimeAction> prototype_;
  std::unique_ptr<FiniteTimeAction> current_;
};

}  // namespace engine
