/*
 * Owns the started actions and steps those whose target is active. While update() walks entries_,
 * new actions wait in pending_ and removals only set a dead flag, so the list keeps its size and
 * order under the loop. After the loop the dead entries are dropped and the waiting ones join, to
 * be stepped from the next update() on.
 */
#include "engine/ActionManager.hpp"

#include <algorithm>

#include "engine/Action.hpp"
#include "engine/Node.hpp"

namespace engine {

ActionManager::~ActionManager() = default;

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target) {
  Action* handle = action.get();
  action->startWithTarget(target);
  (updating_ ? pending_ : entries_).push_back({std::move(action), target, false});
  return handle;
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  for (std::vector<Entry>* list : {&entries_, &pending_}) {
    for (Entry& entry : *list) {
      if (entry.target == target) {
        entry.dead = true;
      }
    }
  }
  // During an update the action being stepped may be the one removed, so destroying it is left to
  // update(). Outside an update pending_ is empty.
  if (!updating_) {
    std::erase_if(entries_, [](const Entry& entry) { return entry.dead; });
  }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  for (std::vector<Entry>* list : {&entries_, &pending_}) {
    for (Entry& entry : *list) {
      if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
        entry.dead = true;
        return;
      }
    }
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const std::vector<Entry>* list : {&entries_, &pending_}) {
    for (const Entry& entry : *list) {
      if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
        return entry.action.get();
      }
    }
  }
  return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  int count = 0;
  for (const std::vector<Entry>* list : {&entries_, &pending_}) {
    for (const Entry& entry : *list) {
      // FiniteTimeAction sets its done flag before its last update(1), so from inside that call
      // the entry is done but not yet dead.
      if (!entry.dead && entry.target == target && !entry.action->isDone()) {
        ++count;
      }
    }
  }
  return count;
}

int ActionManager::totalRunningActions() const {
  int count = 0;
  for (const std::vector<Entry>* list : {&entries_, &pending_}) {
    count +=
        static_cast<int>(std::count_if(list->begin(), list->end(), [](const Entry& e) { return !e.dead; }));
  }
  return count;
}

bool ActionManager::hasMovingActions() const {
  const auto moving = [](const Entry& e) { return !e.dead && e.target->isActive(); };
  return std::any_of(entries_.begin(), entries_.end(), moving) ||
         std::any_of(pending_.begin(), pending_.end(), moving);
}

void ActionManager::update(float dt) {
  updating_ = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    // Testing dead first means the target pointer of a removed entry is not followed.
    if (entry.dead || !entry.target->isActive()) {
      continue;
    }
    entry.action->step(dt);
    if (entry.action->isDone()) {
      entry.dead = true;
    }
  }
  updating_ = false;
  std::erase_if(entries_, [](const Entry& entry) { return entry.dead; });
  for (Entry& entry : pending_) {
    if (!entry.dead) {
      entries_.push_back(std::move(entry));
    }
  }
  pending_.clear();
}

}  // namespace engine
