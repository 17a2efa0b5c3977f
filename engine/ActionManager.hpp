#pragma once

#include <memory>
#include <vector>

#include "engine/Action.hpp"

namespace engine {

class Node;

// Steps every running action once per frame, in the order the actions were started. Actions of a
// node that is paused or not in the running scene stand still. Stopping or removing nodes and
// actions from inside a step is safe.
class ActionManager {
 public:
  ~ActionManager();

  Action* addAction(std::unique_ptr<Action> action, Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeActionByTag(int tag, const Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  int numberOfRunningActionsInTarget(const Node* target) const;
  int totalRunningActions() const;
  // Whether a frame step would move anything: an action of an active node, or one just started.
  bool hasMovingActions() const;

  void update(float dt);

 private:
  struct Entry {
    std::unique_ptr<Action> action;
    Node* target = nullptr;
    bool dead = false;
  };

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  bool updating_ = false;
};

}  // namespace engine
