/*
 * Plays a series of application launches against the rating prompt, with a settings file in a
 * temporary folder, a clock fixed by the test and a presenter that answers from a script. Each
 * launch() drops the settings store, builds a new prompt and runs the main-thread queue, so only
 * what reached the file carries over. The tests vary the number of launches, the time since the
 * first one and the answer given.
 */
#include "platform/RatingPrompt.hpp"

#include <gtest/gtest.h>

#include "engine/FileUtils.hpp"
#include "engine/MainThread.hpp"
#include "engine/SettingsStore.hpp"
#include "platform/ScriptedRatingPresenter.hpp"
#include "tests/support/TempFolder.hpp"

using platform::RatingChoice;
using platform::RatingPrompt;

namespace {

// Times here are in seconds.
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kStart = 1700000000;  // some moment in 2023

// Launches of the application as separate processes: each launch makes a new prompt over the
// same settings file and reports whether the prompt came up.
class RatingPromptTest : public ::testing::Test {
 protected:
  // The temporary folder is set before the test first uses the store, so the store works on a file
  // of its own. Clearing the queue drops tasks left over from earlier tests.
  void SetUp() override {
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setWritablePath(folder.path());
    engine::SettingsStore::resetInstance();
    engine::clearMainThreadQueue();
  }
  void TearDown() override {
    engine::SettingsStore::resetInstance();
    engine::FileUtils::resetInstance();
  }

  // One launch at `now`; true when the prompt was shown.
  bool launch(std::int64_t now) {
    engine::SettingsStore::resetInstance();  // a new process reads the file afresh
    presenter = {};
    RatingPrompt prompt(
        presenter.presenter(), [this](const std::string& link) { opened.push_back(link); },
        [now] { return now; });
    prompt.initialize();
    prompt.setTexts({"Velmora", "msg", "No Thanks!", "Rate it Now", "Remind Me Later"});
    // The texts are set twice on purpose: the second call must not queue a second prompt, which
    // the count below checks.
    prompt.setTexts({"Velmora", "msg", "No Thanks!", "Rate it Now", "Remind Me Later"});
    EXPECT_EQ(presenter.waitingCount(), 0) << "the prompt waits for the next frame";
    engine::runMainThreadQueue();
    shownTexts = presenter.takeShown();
    EXPECT_LE(shownTexts.size(), 1u) << "at most one prompt per launch";
    // Without an answer the prompt is left open, and it goes away unanswered when the launch ends.
    if (!shownTexts.empty() && answer) {
      presenter.answer(*answer);
    }
    return !shownTexts.empty();
  }

  testing_support::TempFolder folder;
  platform::ScriptedRatingPresenter presenter;
  // Used by each launch() until it is reset; while empty, a shown prompt stays unanswered.
  std::optional<RatingChoice> answer;
  std::vector<platform::RatingTexts> shownTexts;
  std::vector<std::string> opened;
};

// The launches are ten days apart, so by the fourth, 30 days after the first, the waiting time is
// long over and only the launch count holds the prompt back.
TEST_F(RatingPromptTest, ComesUpFromTheFifthLaunchOnceThreeDaysHavePassed) {
  for (int launchNumber = 1; launchNumber <= 4; ++launchNumber) {
    EXPECT_FALSE(launch(kStart + 10 * kDay * launchNumber)) << "launch " << launchNumber;
  }
  EXPECT_TRUE(launch(kStart + 50 * kDay)) << "fifth launch, long after the first";
  ASSERT_EQ(shownTexts.size(), 1u);
  EXPECT_EQ(shownTexts[0].rateButton, "Rate it Now");
}

// The reverse case: from the fifth launch on the count is reached and only the time is missing.
// The limit itself counts as passed, so exactly three days after the first launch the prompt
// appears.
TEST_F(RatingPromptTest, WaitsForThreeDaysAfterTheFirstLaunch) {
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(launch(kStart + i * 60)) << "launch " << i + 1 << " on the first day";
  }
  EXPECT_FALSE(launch(kStart + 3 * kDay - 60)) << "a minute short of three days";
  EXPECT_TRUE(launch(kStart + 3 * kDay));
}

class RatingPromptEndTest : public RatingPromptTest, public ::testing::WithParamInterface<RatingChoice> {};

TEST_P(RatingPromptEndTest, RateAndNoThanksEndItForGood) {
  const RatingChoice choice = GetParam();
  // A key of the game's own is written to the file before the launches, to show that ending the
  // prompt leaves it alone. It needs the flush because launch() drops the store.
  engine::SettingsStore::getInstance().setIntegerForKey("TotaleCoins", 321);
  engine::SettingsStore::getInstance().flush();
  // Four launches without a prompt make the next one the fifth, and four days later the time has
  // passed as well.
  for (int i = 0; i < 4; ++i) {
    launch(kStart);
  }
  answer = choice;
  EXPECT_TRUE(launch(kStart + 4 * kDay));
  answer.reset();
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(launch(kStart + (5 + i) * kDay)) << "never again";
  }
  EXPECT_EQ(opened, choice == RatingChoice::RateNow ? std::vector<std::string>{RatingPrompt::kStoreLink}
                                                    : std::vector<std::string>{});
  EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("TotaleCoins"), 321)
      << "the game's keys stay";
  EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey("ForFirstTime"));
}

INSTANTIATE_TEST_SUITE_P(Choices, RatingPromptEndTest,
                         ::testing::Values(RatingChoice::RateNow, RatingChoice::NoThanks));

// Putting it off at launch 5 moves the next prompt to 5 + 3 = 8. Launch 8 gets no answer, so
// nothing is put off again and launch 9 shows it too.
TEST_F(RatingPromptTest, RemindMeLaterComesBackThreeLaunchesLater) {
  for (int i = 0; i < 4; ++i) {
    launch(kStart);
  }
  answer = RatingChoice::RemindLater;
  EXPECT_TRUE(launch(kStart + 4 * kDay)) << "launch 5";
  answer.reset();
  EXPECT_FALSE(launch(kStart + 5 * kDay)) << "launch 6";
  EXPECT_FALSE(launch(kStart + 6 * kDay)) << "launch 7";
  EXPECT_TRUE(launch(kStart + 7 * kDay)) << "launch 8";
  EXPECT_TRUE(launch(kStart + 8 * kDay)) << "unanswered, it comes again at the next launch";
}

TEST_F(RatingPromptTest, WithoutAPresenterItNeverShowsAndCountsOn) {
  for (int i = 0; i < 6; ++i) {
    RatingPrompt prompt({}, {}, [] { return kStart + 30 * kDay; });
    prompt.initialize();
    prompt.setTexts({});
    engine::runMainThreadQueue();
    // Dropping the store each round makes the next prompt read the count from the file, so a final
    // 6 shows that it was kept across launches.
    engine::SettingsStore::resetInstance();
  }
  EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey(RatingPrompt::kLaunchCountKey), 6);
}

TEST_F(RatingPromptTest, APromptGoneBeforeItsFrameShowsNothing) {
  for (int i = 0; i < 5; ++i) {
    launch(kStart);
  }
  {
    // By now both count and time are reached, so this prompt would be due. It is destroyed before
    // the queue runs, and the task it may have left there must neither use it nor show anything.
    RatingPrompt prompt(presenter.presenter(), {}, [] { return kStart + 9 * kDay; });
    prompt.initialize();
    prompt.setTexts({});
  }
  engine::runMainThreadQueue();
  EXPECT_EQ(presenter.waitingCount(), 0);
}

}  // namespace
