#pragma once

#include <memory>

namespace engine {

class Node;

// Something that changes a node over time. The action manager steps it every frame while its node
// is active, and drops it when it is done.
class Action {
 public:
  virtual ~Action() = default;

  virtual void startWithTarget(Node* target) { target_ = target; }
  // Advances by `dt` seconds of the node's time.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  virtual void stop() { target_ = nullptr; }

  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = -1;
};

// An action with a length in seconds, driven by `update(t)` with t running from 0 to 1 (easing may
// take t a little outside that range). It always ends with update(1), exactly on its target values.
class FiniteTimeAction : public Action {
 public:
  explicit FiniteTimeAction(float duration) : duration_(duration) {}

  float getDuration() const { return duration_; }
  // Seconds stepped so far; past the duration on the step that finished it.
  double getElapsed() const { return elapsed_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  virtual void update(float t) = 0;
  // A fresh copy, not started, for actions that repeat.
  virtual std::unique_ptr<FiniteTimeAction> clone() const = 0;

 private:
  float duration_;
  double elapsed_ = 0.0;
  bool done_ = false;
};

}  // namespace engine
