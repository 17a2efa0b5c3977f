/*
 * Calls the app activity the way game code does, by class name, method name and signature through
 * engine::StaticCall, and checks what comes out at the other end. The fixture registers two hooks,
 * a link opener and a clipboard, that record what they receive, and the tests compare those
 * records and the log. Registration and log are shared by the whole process, so each test starts
 * with a fresh log and unregisters at the end.
 */
#include "platform/AppActivity.hpp"

#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/StaticCall.hpp"

namespace {

class AppActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
    // The first hook opens links, the second copies text; both return true to report success.
    platform::registerAppActivity({[this](const std::string& link) {
                                     opened.push_back(link);
                                     return true;
                                   },
                                   [this](const std::string& text) {
                                     copied.push_back(text);
                                     return true;
                                   }});
  }
  // The hooks capture this fixture, so they must be unregistered before it is destroyed.
  void TearDown() override {
    platform::unregisterAppActivity();
    engine::setLogToStderr(true);
  }

  // The signature stands for one Java string and no result. The string must live until the call
  // has returned, so it is released afterwards, followed by the class reference.
  static void callOpenUrl(const std::string& link) {
    engine::StaticMethodInfo info;
    ASSERT_TRUE(engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass, "OpenURL",
                                                        "(Ljava/lang/String;)V"));
    const engine::PlatformString* text = engine::StaticCall::newString(link);
    engine::StaticCall::callStaticVoidMethod(info, {text});
    engine::StaticCall::releaseString(text);
    engine::StaticCall::releaseClass(info);
  }

  // J in the signature is Java's 64-bit long, so the score is passed as std::int64_t.
  static void callShare(std::int64_t score) {
    engine::StaticMethodInfo info;
    ASSERT_TRUE(engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass,
                                                        "OpenShareActivityWithScore", "(J)V"));
    engine::StaticCall::callStaticVoidMethod(info, {score});
    engine::StaticCall::releaseClass(info);
  }

  std::vector<std::string> opened;
  std::vector<std::string> copied;
};

// Just one log line is expected, for the refused file link; the store link is opened without
// logging.
TEST_F(AppActivityTest, OpensStoreLinksAsWebPagesAndRefusesOthers) {
  callOpenUrl("market://details?id=com.tavrix.velmora");
  callOpenUrl("file:///etc/passwd");
  EXPECT_EQ(opened,
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.tavrix.velmora"});
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Not opening \"file:///etc/passwd\""), std::string::npos) << lines[0];
}

TEST_F(AppActivityTest, ShareCopiesTheScoreTextAndLogsIt) {
  callShare(0);
  callShare(-2);
  EXPECT_EQ(copied, (std::vector<std::string>{"I scored 0 in Velmora", "I scored -2 in Velmora"}));
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Share: \"I scored 0 in Velmora\" copied to the clipboard");
}

// Registering again replaces the fixture's hooks with empty ones, so the log line is the only
// trace of the share.
TEST_F(AppActivityTest, WithoutAClipboardShareStillLogs) {
  platform::registerAppActivity({});
  callShare(12);
  EXPECT_EQ(engine::takeLogLines(),
            std::vector<std::string>{"Share: \"I scored 12 in Velmora\" (no clipboard)"});
}

// The clipboard function is installed after the registration, so the desktop side has to look it
// up when a share happens, not when it registers.
TEST_F(AppActivityTest, TheDesktopSideUsesTheClipboardTheBackendInstalled) {
  platform::registerDesktopAppActivity();
  std::string clipboard;
  platform::setClipboardFunction([&](const std::string& text) {
    clipboard = text;
    return true;
  });
  callShare(40);
  // The function refers to the local string, so it is cleared before that string goes out of
  // scope.
  platform::setClipboardFunction({});
  EXPECT_EQ(clipboard, "I scored 40 in Velmora");
}

}  // namespace
