#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/RatingPrompt.hpp"

namespace platform {

// Shows rating prompts to a script (tests, the headless driver): each prompt is kept, unanswered,
// until the script answers it.
class ScriptedRatingPresenter {
 public:
  // The presenter to hand to RatingPrompt; it must not outlive this object.
  RatingPresenter presenter() {
    return [this](const RatingTexts& texts, std::function<void(RatingChoice)> answer) {
      shown_.push_back(texts);
      waiting_.push_back(std::move(answer));
    };
  }

  // Answers the oldest prompt still waiting; false when none waits.
  bool answer(RatingChoice choice) {
    if (waiting_.empty()) {
      return false;
    }
    std::function<void(RatingChoice)> answer = std::move(waiting_.front());
    waiting_.pop_front();
    answer(choice);
    return true;
  }

  int waitingCount() const { return static_cast<int>(waiting_.size()); }

  // The prompts shown since the last take, oldest first.
  std::vector<RatingTexts> takeShown() {
    std::vector<RatingTexts> taken;
    taken.swap(shown_);
    return taken;
  }

 private:
  std::vector<RatingTexts> shown_;
  std::deque<std::function<void(RatingChoice)>> waiting_;
};

}  // namespace platform
