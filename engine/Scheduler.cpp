#include "engine/Scheduler.hpp"

#include <algorithm>
#include <limits>

#include "engine/Node.hpp"

namespace engine {
namespace {
// Time is kept in double and compared with a little slack, so that 60 frames of 1/60 s make
// exactly one second and a one-shot never slips by a frame through rounding.
constexpr double kSlack = 1e-6;
}  // namespace

const std::string Scheduler::kUpdateKey = "__update";

Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) {
  for (std::vector<Entry>* list : {&entries_, &pending_}) {
    for (Entry& entry : *list) {
      if (!entry.dead && entry.target == target && entry.key == key) {
        return &entry;
      }
    }
  }
  return nullptr;
}

const Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) const {
  return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(Node* target, Callback callback, float interval, bool once, const std::string& key) {
  if (Entry* existing = find(target, key)) {
    // Scheduling a key again restarts it with the new callback and timing.
    existing->dead = true;
  }
  Entry entry{target, key,  std::move(callback), std::max(0.0, static_cast<double>(interval)), 0.0,
              once,   false};
  (updating_ ? pending_ : entries_).push_back(std::move(entry));
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
  if (Entry* entry = find(target, key)) {
    entry->dead = true;
  }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
  for (std::vector<Entry>* list : {&entries_, &pending_}) {
    for (Entry& entry : *list) {
      if (entry.target == target) {
        entry.dead = true;
      }
    }
  }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return find(target, key) != nullptr;
}

double Scheduler::secondsUntilDue(const Node* target, const std::string& key) const {
  const Entry* entry = find(target, key);
  return entry != nullptr ? std::max(0.0, entry->interval - entry->elapsed) : -1.0;
}

int Scheduler::countForTarget(const Node* target) const {
  int count = 0;
  for (const std::vector<Entry>* list : {&entries_, &pending_}) {
    count += static_cast<int>(std::count_if(list->begin(), list->end(), [target](const Entry& entry) {
      return !entry.dead && entry.target == target;
    }));
  }
  return count;
}

double Scheduler::secondsUntilNextDue() const {
  double soonest = std::numeric_limits<double>::infinity();
  for (const std::vector<Entry>* list : {&entries_, &pending_}) {
    for (const Entry& entry : *list) {
      if (entry.dead || !entry.target->isActive()) {
        continue;
      }
      soonest = std::min(soonest, std::max(0.0, entry.interval - entry.elapsed - kSlack));
    }
  }
  return soonest;
}

void Scheduler::update(float dt) {
  updating_ = true;
  // Index loop: callbacks may mark entries dead, but new ones go to `pending_`, so `entries_` does
  // not reallocate while we walk it.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.dead || !entry.target->isActive()) {
      continue;
    }
    entry.elapsed += dt;
    if (entry.interval == 0.0) {
      if (entry.once) {
        entry.dead = true;
      }
      Callback callback = entry.callback;  // the entry may be replaced from inside the callback
      callback(dt);
      continue;
    }
    if (entry.elapsed + kSlack < entry.interval) {
      continue;
    }
    const float elapsed = static_cast<float>(entry.elapsed);
    if (entry.once) {
      entry.dead = true;
    } else {
      entry.elapsed -= entry.interval;
      if (entry.elapsed < kSlack) {
        entry.elapsed = 0.0;
      }
    }
    Callback callback = entry.callback;
    callback(elapsed);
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
