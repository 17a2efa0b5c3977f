/*
 * Turns frame times into progress between 0 and 1 and latches the end, so a finished action
 * ignores further steps until startWithTarget() rewinds it.
 */
#include "engine/Action.hpp"

#include <algorithm>

#include "engine/Node.hpp"

namespace engine {
namespace {
constexpr double kSlack = 1e-6;
}

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.0;
  done_ = false;
}

void FiniteTimeAction::step(float dt) {
  if (done_) {
    return;
  }
  elapsed_ += dt;
  // A zero duration ends here, before it could be a divisor.
  if (duration_ <= 0.0f || elapsed_ + kSlack >= duration_) {
    done_ = true;
    update(1.0f);
    return;
  }
  update(static_cast<float>(elapsed_ / duration_));
}

bool FiniteTimeAction::isDone() const {
  return done_;
}

}  // namespace engine
