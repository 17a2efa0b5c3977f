#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The texts of the prompt that asks the player to rate the game.
struct RatingTexts {
  std::string title;
  std::string message;
  std::string cancelButton;
  std::string rateButton;
  std::string laterButton;
};

enum class RatingChoice { RateNow, NoThanks, RemindLater };

// A rating-prompt service: initialised at every launch and given its texts; it decides itself
// whether and when to show the prompt.
class RatingPromptService {
 public:
  virtual ~RatingPromptService() = default;
  virtual void initialize() = 0;
  virtual void setTexts(const RatingTexts& texts) = 0;
};

// Shows the prompt and reports the player's choice through `answer` (at once or later, on the main
// thread). Desktop: a message box with three buttons; tests and the headless driver: a script.
using RatingPresenter =
    std::function<void(const RatingTexts& texts, std::function<void(RatingChoice)> answer)>;

// Our rating prompt. It counts launches and remembers the first one; the prompt comes up on the
// fifth launch or a later one, once three days have passed since the first. "Rate it Now" (which
// opens the store page) and "No Thanks!" end it for good; "Remind Me Later" brings it back three
// launches later. Its state lives in its own settings keys. It shows at most once per launch, at
// the first frame after the texts are given.
class RatingPrompt final : public RatingPromptService {
 public:
  static constexpr int kLaunchesBeforePrompt = 5;
  static constexpr int kDaysBeforePrompt = 3;
  static constexpr int kLaunchesAfterRemindLater = 3;
  static constexpr const char* kStoreLink = "market://details?id=com.tavrix.velmora";

  // Settings keys.
  static constexpr const char* kLaunchCountKey = "RatingPromptLaunches";
  static constexpr const char* kFirstLaunchKey = "RatingPromptFirstLaunchMinute";
  static constexpr const char* kDoneKey = "RatingPromptDone";
  static constexpr const char* kRemindAtKey = "RatingPromptRemindAtLaunch";

  // `presenter` may be empty (no way to show a prompt: it never shows). `openStore` is given the
  // store link after "Rate it Now". `nowSeconds` is the wall clock in seconds since 1970; the
  // system clock when empty.
  RatingPrompt(RatingPresenter presenter, std::function<void(const std::string& link)> openStore,
               std::function<std::int64_t()> nowSeconds = {});

  void initialize() override;
  void setTexts(const RatingTexts& texts) override;

  // Whether this launch may show the prompt (after initialize).
  bool isDue() const;
  const RatingTexts& texts() const { return texts_; }

 private:
  std::int64_t nowMinutes() const;
  void present();
  void answer(RatingChoice choice);

  RatingPresenter presenter_;
  std::function<void(const std::string&)> openStore_;
  std::function<std::int64_t()> nowSeconds_;
  RatingTexts texts_;
  bool initialized_ = false;
  bool shownThisLaunch_ = false;
  // Set while a prompt waits for its answer; shared with the posted work and the answer callback.
  std::shared_ptr<RatingPrompt*> self_;
};

}  // namespace platform
