/*
 * Decides from stored counters when to ask for a rating, asks through the presenter and stores the
 * answer. initialize() must run first, since it counts the launch and records the first minute;
 * setTexts() then checks isDue() and posts present() to the main thread, and the presenter's
 * callback leads to answer(). The posted work and the callback hold only weak references to self_,
 * so both do nothing once the prompt is destroyed.
 */
#include "platform/RatingPrompt.hpp"

#include <algorithm>
#include <chrono>
#include <climits>

#include "engine/MainThread.hpp"
#include "engine/SettingsStore.hpp"

namespace platform {
namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RatingPrompt::RatingPrompt(RatingPresenter presenter, std::function<void(const std::string& link)> openStore,
                           std::function<std::int64_t()> nowSeconds)
    : presenter_(std::move(presenter)),
      openStore_(std::move(openStore)),
      nowSeconds_(nowSeconds ? std::move(nowSeconds) : std::function<std::int64_t()>(systemSeconds)),
      self_(std::make_shared<RatingPrompt*>(this)) {}

// The INT_MAX cap means the cast to int in initialize() loses nothing.
std::int64_t RatingPrompt::nowMinutes() const {
  // Zero means "not recorded", so the earliest minute kept is 1.
  return std::clamp<std::int64_t>(nowSeconds_() / 60, 1, INT_MAX);
}

void RatingPrompt::initialize() {
  if (initialized_) {
    return;
  }
  initialized_ = true;
  engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  const int launches = settings.getIntegerForKey(kLaunchCountKey);
  // A negative stored count is treated as 0, and the count stops at INT_MAX instead of
  // overflowing.
  settings.setIntegerForKey(kLaunchCountKey, launches < INT_MAX ? std::max(launches, 0) + 1 : INT_MAX);
  // A minute already recorded is kept, so later launches still measure from the first one.
  if (settings.getIntegerForKey(kFirstLaunchKey) <= 0) {
    settings.setIntegerForKey(kFirstLaunchKey, static_cast<int>(nowMinutes()));
  }
  settings.flush();
}

bool RatingPrompt::isDue() const {
  if (!initialized_ || shownThisLaunch_) {
    return false;
  }
  const engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  if (settings.getBoolForKey(kDoneKey)) {
    return false;
  }
  const int launches = settings.getIntegerForKey(kLaunchCountKey);
  const int firstMinute = settings.getIntegerForKey(kFirstLaunchKey);
  const int remindAt = settings.getIntegerForKey(kRemindAtKey);
  // "Remind me later" on launch 6 stores 9, so launches 7 and 8 stay quiet. The wait is 3 * 1440 =
  // 4320 minutes; a clock set back before the first launch gives a negative difference, and the
  // prompt waits.
  return launches >= kLaunchesBeforePrompt && launches >= remindAt && firstMinute > 0 &&
         nowMinutes() - firstMinute >= kDaysBeforePrompt * kMinutesPerDay;
}

void RatingPrompt::setTexts(const RatingTexts& texts) {
  texts_ = texts;
  if (!presenter_ || !isDue()) {
    return;
  }
  // Marked when the work is posted, not when it runs, so a second setTexts() in the same launch
  // can't queue another prompt.
  shownThisLaunch_ = true;
  // Shown at the next frame step, over the first screen, not in the middle of the launch.
  std::weak_ptr<RatingPrompt*> weak = self_;
  engine::performInMainThread([weak] {
    if (std::shared_ptr<RatingPrompt*> self = weak.lock(); self && *self != nullptr) {
      (*self)->present();
    }
  });
}

void RatingPrompt::present() {
  std::weak_ptr<RatingPrompt*> weak = self_;
  presenter_(texts_, [weak](RatingChoice choice) {
    if (std::shared_ptr<RatingPrompt*> self = weak.lock(); self && *self != nullptr) {
      (*self)->answer(choice);
    }
  });
}

void RatingPrompt::answer(RatingChoice choice) {
  engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  switch (choice) {
    case RatingChoice::RateNow:
      // Stored and flushed before the store opens, so the answer is already recorded if the player
      // doesn't come back to the game.
      settings.setBoolForKey(kDoneKey, true);
      settings.flush();
      if (openStore_) {
        openStore_(kStoreLink);
      }
      break;
    case RatingChoice::NoThanks:
      settings.setBoolForKey(kDoneKey, true);
      settings.flush();
      break;
    case RatingChoice::RemindLater: {
      const int launches = settings.getIntegerForKey(kLaunchCountKey);
      // Compares by subtraction because the sum itself could overflow.
      settings.setIntegerForKey(kRemindAtKey, launches <= INT_MAX - kLaunchesAfterRemindLater
                                                  ? launches + kLaunchesAfterRemindLater
                                                  : INT_MAX);
      settings.flush();
      break;
    }
  }
}

}  // namespace platform
