#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-node callbacks: repeating ones with an interval, one-shots after a delay and per-frame updates.
// A callback of a node that is paused or not in the running scene stands still and resumes where it
// stopped. Callbacks may schedule, cancel, pause or remove nodes, themselves included.
class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  void schedule(Node* target, Callback callback, float interval, bool once, const std::string& key);
  void unschedule(const Node* target, const std::string& key);
  void unscheduleAllForTarget(const Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  // Seconds until the callback under `key` is next due (the time a paused node stands still does
  // not count), or a negative number when none is scheduled.
  double secondsUntilDue(const Node* target, const std::string& key) const;
  int countForTarget(const Node* target) const;

  // Advances every active callback by `dt` seconds and runs those that are due.
  void update(float dt);
  // Seconds until the first callback of an active node is due: 0 when one runs every frame,
  // infinity when none waits.
  double secondsUntilNextDue() const;

  // The per-frame update's key; `Node::scheduleUpdate` uses it.
  static const std::string kUpdateKey;

 private:
  struct Entry {
    Node* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0.0;
    double elapsed = 0.0;
    bool once = false;
    bool dead = false;
  };

  Entry* find(const Node* target, const std::string& key);
  const Entry* find(const Node* target, const std::string& key) const;

  std::vector<Entry> entries_;
  // Entries scheduled while `update` runs; they join after it, so they do not run in the same step.
  std::vector<Entry> pending_;
  bool updating_ = false;
};

}  // namespace engine
