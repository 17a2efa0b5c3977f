/*
 * Checks which implementations the process-wide service accessors return, first with nothing
 * installed and then with the desktop set. Services and the registered platform class outlive a
 * test, so the tests reset them explicitly to keep one from affecting another.
 */
#include "platform/Services.hpp"

#include <gtest/gtest.h>

#include "engine/FileUtils.hpp"
#include "engine/StaticCall.hpp"
#include "platform/AppActivity.hpp"
#include "platform/DesktopServices.hpp"
#include "platform/FileAnalytics.hpp"
#include "platform/LocalClipRewardedVideo.hpp"
#include "platform/RatingPrompt.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

TEST(Services, NullServicesAcceptEverythingAndHaveNoVideo) {
  platform::resetServices();
  platform::rewardedVideo().initialize();
  EXPECT_FALSE(platform::rewardedVideo().isReady(""));
  platform::rewardedVideo().show("");
  platform::ratingPrompt().initialize();
  // Calls without an expectation pass simply by returning, even with an empty set of texts.
  platform::ratingPrompt().setTexts({});
  platform::analytics().setScreenName("x");
  platform::analytics().dispatch();
  platform::installRewardedVideo(nullptr);
  EXPECT_FALSE(platform::rewardedVideo().isReady("")) << "installing nothing brings the null service back";
}

TEST(Services, TheDesktopSetInstallsItsServicesAndThePlatformClass) {
  testing_support::TempFolder data;
  engine::FileUtils::resetInstance();
  // Set before the installation, so that files the services write land in the temporary folder.
  engine::FileUtils::getInstance().setWritablePath(data.path());
  platform::installDesktopServices({});
  EXPECT_NE(dynamic_cast<platform::LocalClipRewardedVideo*>(&platform::rewardedVideo()), nullptr);
  EXPECT_NE(dynamic_cast<platform::RatingPrompt*>(&platform::ratingPrompt()), nullptr);
  EXPECT_NE(dynamic_cast<platform::FileAnalytics*>(&platform::analytics()), nullptr);
  engine::StaticMethodInfo info;
  // The signatures are in JNI form: this one takes a string and returns nothing, the one below
  // takes a long.
  EXPECT_TRUE(engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass, "OpenURL",
                                                      "(Ljava/lang/String;)V"));
  // Releases the class before info is filled again by the next lookup.
  engine::StaticCall::releaseClass(info);
  EXPECT_TRUE(engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass,
                                                      "OpenShareActivityWithScore", "(J)V"));
  engine::StaticCall::releaseClass(info);
  platform::resetServices();
  // The platform class is registered apart from the services, so it needs its own removal.
  platform::unregisterAppActivity();
  engine::FileUtils::resetInstance();
}

}  // namespace
