/*
 * Exercises a registry of static methods looked up by class, name and signature, and called with
 * strings and integers. A test registers a handler, fills a StaticMethodInfo by lookup, calls
 * through it and then releases what it took. A found method and a new string each have to be
 * handed back by the caller. The fixture starts from an empty registry with recording on, and its
 * TearDown checks that the reference count is back to zero.
 */
#include "engine/StaticCall.hpp"

#include <gtest/gtest.h>

#include <cstdint>

using engine::PlatformString;
using engine::StaticCall;
using engine::StaticCallArg;
using engine::StaticMethodInfo;

namespace {

class StaticCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StaticCall::unregisterAll();
    StaticCall::setRecording(true);
  }
  void TearDown() override {
    StaticCall::unregisterAll();
    StaticCall::setRecording(false);
    // Checked here so that a missing release fails the test that caused it, whichever one in this
    // fixture that is.
    EXPECT_EQ(StaticCall::liveReferences(), 0) << "every platform string and class reference is released";
  }
};

TEST_F(StaticCallTest, FindsOnlyTheExactClassMethodAndSignature) {
  ASSERT_TRUE(StaticCall::registerStaticMethod("a/B", "Open", "(Ljava/lang/String;)V", [](auto) {}));
  StaticMethodInfo info;
  EXPECT_FALSE(StaticCall::getStaticMethodInfo(info, "a/C", "Open", "(Ljava/lang/String;)V"));
  // Names are case-sensitive: "open" does not find "Open".
  EXPECT_FALSE(StaticCall::getStaticMethodInfo(info, "a/B", "open", "(Ljava/lang/String;)V"));
  EXPECT_FALSE(StaticCall::getStaticMethodInfo(info, "a/B", "Open", "(J)V"));
  EXPECT_EQ(StaticCall::liveReferences(), 0) << "a failed lookup holds nothing";
  ASSERT_TRUE(StaticCall::getStaticMethodInfo(info, "a/B", "Open", "(Ljava/lang/String;)V"));
  EXPECT_EQ(StaticCall::liveReferences(), 1) << "a found method holds its class";
  StaticCall::releaseClass(info);
  // The count must stay at 0 rather than drop to -1, so cleanup code may release the same info
  // twice.
  StaticCall::releaseClass(info);  // a second release changes nothing
  EXPECT_EQ(StaticCall::liveReferences(), 0);
}

TEST_F(StaticCallTest, CallsWithStringsAndIntegersAndRecordsTheCall) {
  std::string seenText;
  std::int64_t seenNumber = 0;
  // The handler writes to locals captured by reference, so it may run only while this test body is
  // active.
  StaticCall::registerStaticMethod("a/B", "Both", "(Ljava/lang/String;J)V",
                                   [&](std::span<const StaticCallArg> args) {
                                     // std::get throws if an argument holds another kind, so this
                                     // also checks that the order and types follow the signature.
                                     seenText = std::get<const PlatformString*>(args[0])->str();
                                     seenNumber = std::get<std::int64_t>(args[1]);
                                   });
  StaticMethodInfo info;
  ASSERT_TRUE(StaticCall::getStaticMethodInfo(info, "a/B", "Both", "(Ljava/lang/String;J)V"));
  const PlatformString* text = StaticCall::newString("hello");
  // The explicit std::int64_t makes the argument the kind the handler reads; a bare -7 would be an
  // int.
  StaticCall::callStaticVoidMethod(info, {text, std::int64_t{-7}});
  // Released after the call, because the handler reads the text through this pointer.
  StaticCall::releaseString(text);
  StaticCall::releaseClass(info);
  EXPECT_EQ(seenText, "hello");
  EXPECT_EQ(seenNumber, -7);
  // The records are read after the string was released, so they must hold their own text; integers
  // are recorded as decimal text.
  const std::vector<engine::StaticCallRecord> records = StaticCall::takeCallRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].methodName, "Both");
  EXPECT_EQ(records[0].args, (std::vector<std::string>{"hello", "-7"}));
}

TEST_F(StaticCallTest, AMethodMayUnregisterItsOwnClassWhileItRuns) {
  int calls = 0;
  StaticCall::registerStaticMethod("a/B", "Once", "()V", [&](auto) {
    // Counts before unregistering, so the handler touches none of its captures once its own entry
    // is gone.
    ++calls;
    StaticCall::unregisterClass("a/B");
  });
  StaticMethodInfo info;
  ASSERT_TRUE(StaticCall::getStaticMethodInfo(info, "a/B", "Once", "()V"));
  StaticCall::callStaticVoidMethod(info, {});
  // The reference taken by the lookup is still owed although the class is no longer registered.
  StaticCall::releaseClass(info);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(StaticCall::hasClass("a/B"));
}

TEST(StaticCallSignature, ParsesTheArgumentKindsOfVoidMethods) {
  struct Case {
    const char* signature;
    bool ok;
    std::vector<std::string> kinds;
  };
  // An object type runs from L to its semicolon and counts as one kind, so the mixed row gives
  // five kinds. A refused signature must give no kinds at all: "(J" does not return the J it began
  // with.
  const Case cases[] = {
      {"()V", true, {}},
      {"(J)V", true, {"J"}},
      {"(Ljava/lang/String;)V", true, {"Ljava/lang/String;"}},
      {"(IZFLjava/lang/String;J)V", true, {"I", "Z", "F", "Ljava/lang/String;", "J"}},
      {"(J)I", false, {}},  // only void results
      {"(Ljava/lang/Object;)V", false, {}},
      {"(J", false, {}},
      {"J)V", false, {}},
      {"", false, {}},
      {"(Q)V", false, {}},
      {"(J)V trailing", false, {}},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a parser that never sets it fails the row.
    bool ok = !c.ok;
    const std::vector<std::string> kinds = StaticCall::parseSignature(c.signature, ok);
    EXPECT_EQ(ok, c.ok) << c.signature;
    EXPECT_EQ(kinds, c.kinds) << c.signature;
  }
}

TEST(StaticCallSignature, RefusesToRegisterAMalformedSignature) {
  // This test has no fixture to clear the registry, and a leftover "a/B" would spoil the hasClass
  // check.
  StaticCall::unregisterAll();
  EXPECT_FALSE(StaticCall::registerStaticMethod("a/B", "M", "(J)J", [](auto) {}));
  EXPECT_FALSE(StaticCall::hasClass("a/B"));
}

}  // namespace
