/*
 * Changes a node over time: an action records the node's state in startWithTarget, and update then
 * places the node for a fraction t of the duration, usually 0 to 1 but beyond it under easing. So
 * startWithTarget must come before update. Sequence, EaseBackOut and RepeatForever own other
 * actions and pass starting, updating and stopping on to them. Clones are built from the
 * parameters alone and carry no progress, which lets RepeatForever begin each round afresh.
 */
#include "engine/IntervalActions.hpp"

#include <cassert>

#include "engine/Node.hpp"

namespace engine {

// --- ScaleTo ---

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
  return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : FiniteTimeAction(duration), endX_(scaleX), endY_(scaleY) {}

void ScaleTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (target_ == nullptr) {
    return;
  }
  // At t = 1 the end value is set exactly, not reached through arithmetic.
  if (t == 1.0f) {
    target_->setScale(endX_, endY_);
  } else {
    // With t above 1 this runs past the end: from 1 to 2, t = 1.1 gives 2.1.
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
  }
}

std::unique_ptr<FiniteTimeAction> ScaleTo::clone() const {
  return std::make_unique<ScaleTo>(getDuration(), endX_, endY_);
}

// --- MoveBy ---

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
  return std::make_unique<MoveBy>(duration, delta);
}

MoveBy::MoveBy(float duration, Vec2 delta) : FiniteTimeAction(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target->getPosition();
  // Equal to start_, so the first update sees no outside move unless the node has moved since.
  previous_ = start_;
}

// Outside movement is folded into start_ before the new position is worked out. With a delta of 10
// from 0, t = 0.5 puts the node at 5; if something else shifts it to 8, start_ becomes 3 and t = 1
// ends at 13.
void MoveBy::update(float t) {
  if (target_ == nullptr) {
    return;
  }
  // A lone move finds the node where it left it and so draws exactly start + delta * t.
  start_ = start_ + (target_->getPosition() - previous_);
  previous_ = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
  target_->setPosition(previous_);
}

std::unique_ptr<FiniteTimeAction> MoveBy::clone() const {
  return std::make_unique<MoveBy>(getDuration(), delta_);
}

// --- SkewBy ---

std::unique_ptr<SkewBy> SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
  return std::make_unique<SkewBy>(duration, deltaSkewX, deltaSkewY);
}

SkewBy::SkewBy(float duration, float deltaSkewX, float deltaSkewY)
    : FiniteTimeAction(duration), deltaX_(deltaSkewX), deltaY_(deltaSkewY) {}

void SkewBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
}

// Works from the skew recorded at the start, so a skew set by others between updates is
// overwritten, unlike in MoveBy.
void SkewBy::update(float t) {
  if (target_ != nullptr) {
    target_->setSkewX(startX_ + deltaX_ * t);
    target_->setSkewY(startY_ + deltaY_ * t);
  }
}

std::unique_ptr<FiniteTimeAction> SkewBy::clone() const {
  return std::make_unique<SkewBy>(getDuration(), deltaX_, deltaY_);
}

// The result is a new action not yet started: it takes its starting skew from the node when it is
// run.
std::unique_ptr<SkewBy> SkewBy::reverse() const {
  return std::make_unique<SkewBy>(getDuration(), -deltaX_, -deltaY_);
}

// --- DelayTime ---

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
  return std::make_unique<DelayTime>(duration);
}

std::unique_ptr<FiniteTimeAction> DelayTime::clone() const {
  return std::make_unique<DelayTime>(getDuration());
}

// --- Sequence ---

float Sequence::totalDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& actions) {
  float total = 0.0f;
  for (const auto& action : actions) {
    total += action->getDuration();
  }
  return total;
}

// The base is initialised before actions_, so the durations are summed before the list is moved
// away. The assert disappears in builds with NDEBUG, so callers must not pass an empty list.
Sequence::Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : FiniteTimeAction(totalDuration(actions)), actions_(std::move(actions)) {
  assert(!actions_.empty() && "a sequence needs at least one action");
}

// Only resets the bookkeeping. Parts are started later, in update, so that each reads the node as
// the part before it left it.
void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  started_.assign(actions_.size(), false);
  finished_.assign(actions_.size(), false);
}

void Sequence::update(float t) {
  if (target_ == nullptr) {
    return;
  }
  // Map the sequence's time onto its parts: every part before the current one has been brought to
  // its end, the current part gets its own fraction. Past the end (easing may overshoot) the last
  // part carries the overshoot.
  const double total = getDuration();
  // With parts of 1, 2 and 1 seconds, t = 0.5 gives now = 2: the first part is finished and the
  // second gets (2 - 1) / 2 = 0.5.
  const double now = static_cast<double>(t) * total;
  double start = 0.0;
  const size_t last = actions_.size() - 1;
  for (size_t i = 0; i < actions_.size(); ++i) {
    FiniteTimeAction& part = *actions_[i];
    const double length = part.getDuration();
    const double end = start + length;
    // A part of zero length is passed at once unless it is the last, which takes whatever time
    // remains.
    const bool current = (now < end) || i == last;
    if (!started_[i]) {
      part.startWithTarget(target_);
      started_[i] = true;
    }
    if (!current) {
      // Brings a passed part to its end once, even when a long frame skipped it entirely;
      // repeating it would overwrite what later parts did.
      if (!finished_[i]) {
        part.update(1.0f);
        finished_[i] = true;
      }
      start = end;
      continue;
    }
    // A last part without length goes straight to its end, avoiding a division by zero.
    float local = length > 0.0 ? static_cast<float>((now - start) / length) : 1.0f;
    // Rounding in the summed durations could leave the fraction just off 1, and the parts' exact
    // end values depend on t == 1.
    if (t == 1.0f) {
      local = 1.0f;
    }
    part.update(local);
    // Also clears the flag when easing brings the time back into a part, so that it is brought to
    // its end again later.
    finished_[i] = local >= 1.0f;
    return;
  }
}

void Sequence::stop() {
  for (auto& action : actions_) {
    action->stop();
  }
  FiniteTimeAction::stop();
}

std::unique_ptr<FiniteTimeAction> Sequence::clone() const {
  std::vector<std::unique_ptr<FiniteTimeAction>> copies;
  for (const auto& action : actions_) {
    copies.push_back(action->clone());
  }
  return std::make_unique<Sequence>(std::move(copies));
}

// --- EaseBackOut ---

std::unique_ptr<EaseBackOut> EaseBackOut::create(std::unique_ptr<FiniteTimeAction> inner) {
  return std::make_unique<EaseBackOut>(std::move(inner));
}

// The duration is read from `inner` before the move, as bases are initialised first; `inner` must
// not be null.
EaseBackOut::EaseBackOut(std::unique_ptr<FiniteTimeAction> inner)
    : FiniteTimeAction(inner->getDuration()), inner_(std::move(inner)) {}

void EaseBackOut::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

// Runs from 0 at t = 0 to 1 at t = 1, rising above 1 on the way: t = 0.5 gives about 1.088.
float EaseBackOut::ease(float t) {
  constexpr float kOvershoot = 1.70158f;
  if (t == 1.0f) {
    return 1.0f;
  }
  const float u = t - 1.0f;
  return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

void EaseBackOut::update(float t) {
  inner_->update(ease(t));
}

void EaseBackOut::stop() {
  inner_->stop();
  FiniteTimeAction::stop();
}

std::unique_ptr<FiniteTimeAction> EaseBackOut::clone() const {
  return std::make_unique<EaseBackOut>(inner_->clone());
}

// --- RepeatForever ---

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<FiniteTimeAction> inner) {
  return std::make_unique<RepeatForever>(std::move(inner));
}

// The prototype is only ever cloned, never started, so it stays a clean pattern for each round.
RepeatForever::RepeatForever(std::unique_ptr<FiniteTimeAction> inner) : prototype_(std::move(inner)) {}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // A fresh clone reads the node's present state, so a repeated MoveBy continues from where the
  // last round ended.
  current_ = prototype_->clone();
  current_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  if (target_ == nullptr) {
    return;
  }
  current_->step(dt);
  // Carry the time past the end into the next round, so the rhythm does not drift.
  int rounds = 0;
  // The cap of eight bounds the work when one step spans many short rounds. With a 0.5 second
  // action and 1.2 elapsed, 0.7 carries into a second round and 0.2 into a third.
  while (current_->isDone() && rounds++ < 8) {
    const double over = current_->getElapsed() - current_->getDuration();
    current_ = prototype_->clone();
    current_->startWithTarget(target_);
    // A smaller remainder is treated as rounding, and the new round waits for the next step.
    if (over > 1e-6) {
      current_->step(static_cast<float>(over));
    }
  }
}

void RepeatForever::stop() {
  // There is no current round until startWithTarget has run.
  if (current_) {
    current_->stop();
  }
  Action::stop();
}

}  // namespace engine
