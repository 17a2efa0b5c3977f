#include "app/NativeInterface.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/AppActivity.hpp"
#include "platform/RecordingAnalytics.hpp"
#include "tests/support/AppFixture.hpp"

namespace {

using NativeInterfaceTest = AppFixture;

// One operation on the balance. A case carries separate stored and read values because a balance
// below zero is stored as it is but read as 0.
struct BalanceCase {
  const char* what;
  std::optional<int> start;  // nullopt: never written
  bool add;
  int amount;
  int expected;              // stored afterwards
  std::optional<int> reads;  // what GetCoins reads then, when not `expected`
};

class BalanceTest : public AppFixture, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceTest, ReadsWritesAndFlushes) {
  const BalanceCase c = GetParam();
  if (c.start) {
    settings().setIntegerForKey("TotaleCoins", *c.start);
    // The starting balance is flushed first, so the later hasUnflushedChanges check speaks for the
    // operation alone.
    settings().flush();
  }
  c.add ? NativeInterface::AddCoins(c.amount) : NativeInterface::DeductCoins(c.amount);
  // Falls back to the stored value when the case names no separate reading: 100 + 20 expects 120
  // both ways, while 50 - 100 expects 0 here and -50 on disk.
  EXPECT_EQ(NativeInterface::GetCoins(), c.reads.value_or(c.expected)) << c.what;
  EXPECT_FALSE(settings().hasUnflushedChanges()) << c.what;
  EXPECT_EQ(storedInteger("TotaleCoins"), c.expected) << c.what << ": on disk";
}

// The last four cases sit at the limits of int. INT_MAX - 5 + 20 would overflow and stays at
// INT_MAX. A start of INT_MIN + 5 is taken as 0 first, so adding -20 or deducting 20 both store
// -20. Deducting INT_MIN from 0 would give 2147483648, one more than INT_MAX, and is held at
// INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Operations, BalanceTest,
    ::testing::Values(
        BalanceCase{"video reward", 100, true, 20, 120, std::nullopt},
        BalanceCase{"hint", 100, false, 100, 0, std::nullopt},
        BalanceCase{"from nothing", std::nullopt, true, 300, 300, std::nullopt},
        BalanceCase{"no check below zero, and below zero reads as 0", 50, false, 100, -50, 0},
        BalanceCase{"add saturates", INT_MAX - 5, true, 20, INT_MAX, std::nullopt},
        BalanceCase{"a negative add on a balance below zero counts from 0", INT_MIN + 5, true, -20, -20, 0},
        BalanceCase{"a deduction from a balance below zero counts from 0", INT_MIN + 5, false, 20, -20, 0},
        BalanceCase{"deducting the most negative amount", 0, false, INT_MIN, INT_MAX, std::nullopt}));

// A settings file with a good checksum can still hold a balance the game never makes.
TEST_F(NativeInterfaceTest, AStoredBalanceBelowZeroIsReadAsZeroAndLoggedOnce) {
  settings().setIntegerForKey("TotaleCoins", -5000);
  settings().flush();
  // Two reads but one expected log line, so the warning must not repeat for the same balance.
  EXPECT_EQ(NativeInterface::GetCoins(), 0);
  EXPECT_EQ(NativeInterface::GetCoins(), 0);
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"The stored coin balance -5000 is below 0: read as 0"}));
  // Had the reward been added to the stored -5000, the result would be -4980; 20 shows that it
  // counts from 0.
  NativeInterface::AddCoins(20);
  EXPECT_EQ(storedInteger("TotaleCoins"), 20) << "a reward counts from 0";
}

TEST_F(NativeInterfaceTest, GetCoinsIsZeroWhenNeverWritten) {
  EXPECT_EQ(NativeInterface::GetCoins(), 0);
}

TEST_F(NativeInterfaceTest, GASetScreenReportsTheScreenThenDispatches) {
  auto analytics = std::make_unique<platform::RecordingAnalytics>();
  // The recorder is handed over by std::move below, so a plain pointer is kept to read its events
  // afterwards.
  platform::RecordingAnalytics* recorder = analytics.get();
  platform::installAnalytics(std::move(analytics));
  NativeInterface::GASetScreen("Velmora : LevelScreen");
  const std::vector<platform::RecordingAnalytics::Event> events = recorder->takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "screen");
  EXPECT_EQ(events[0].name, "Velmora : LevelScreen");
  EXPECT_EQ(events[1].kind, "dispatch");
}

TEST_F(NativeInterfaceTest, WithoutThePlatformClassOpenUrlOnlyLogs) {
  NativeInterface::OpenURL("market://details?id=com.tavrix.velmora");
  // Nothing is registered to receive the share call, and it leaves no log line: the list below
  // holds the OpenURL line alone.
  NativeInterface::OpenShareActivityWithScore(3.0f);
  EXPECT_EQ(engine::takeLogLines(),
            std::vector<std::string>{"OpenURL, str : market://details?id=com.tavrix.velmora"});
  EXPECT_EQ(engine::StaticCall::liveReferences(), 0);
}

// The platform class, recording what reaches it.
class PlatformCallTest : public AppFixture {
 protected:
  // Registers lambdas under the names and signatures that NativeInterface calls. They capture
  // this, so they write into the fixture's own vectors.
  void SetUp() override {
    AppFixture::SetUp();
    engine::StaticCall::registerStaticMethod(
        platform::kAppActivityClass, "OpenURL", "(Ljava/lang/String;)V",
        [this](std::span<const engine::StaticCallArg> args) {
          // Writes a log line of its own so that a test can see whether NativeInterface logged
          // before or after the call.
          engine::log("[platform] OpenURL");
          links.push_back(std::get<const engine::PlatformString*>(args[0])->str());
        });
    // The signature takes a 64-bit integer, so the float score must already be converted when it
    // arrives here.
    engine::StaticCall::registerStaticMethod(platform::kAppActivityClass, "OpenShareActivityWithScore",
                                             "(J)V", [this](std::span<const engine::StaticCallArg> args) {
                                               scores.push_back(std::get<std::int64_t>(args[0]));
                                             });
  }

  std::vector<std::string> links;
  std::vector<std::int64_t> scores;
};

TEST_F(PlatformCallTest, OpenUrlLogsFirstThenPassesTheLinkAndReleasesEverything) {
  NativeInterface::OpenURL("market://search?q=pub:Tavrix");
  EXPECT_EQ(links, std::vector<std::string>{"market://search?q=pub:Tavrix"});
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"OpenURL, str : market://search?q=pub:Tavrix", "[platform] OpenURL"}));
  EXPECT_EQ(engine::StaticCall::liveReferences(), 0);
}

// Fractions are cut towards zero: 2.9 gives 2, -2.9 gives -2 and -0.5 gives 0. NaN becomes 0, and
// values beyond the 64-bit range, such as 1e30 and infinity, stop at its ends. A plain cast would
// be undefined behaviour for these, so the conversion has to handle them first.
TEST_F(PlatformCallTest, ShareTruncatesTheScoreTowardZero) {
  const float given[] = {2.9f, -2.9f, 0.0f, -0.5f, 300.0f, 123456.7f, std::nanf(""), 1e30f, -1e30f, INFINITY};
  for (const float score : given) {
    NativeInterface::OpenShareActivityWithScore(score);
  }
  EXPECT_EQ(scores,
            (std::vector<std::int64_t>{2, -2, 0, 0, 300, 123456, 0, INT64_MAX, INT64_MIN, INT64_MAX}));
  EXPECT_EQ(engine::StaticCall::liveReferences(), 0);
}

}  // namespace
