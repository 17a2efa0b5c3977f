/*
 * Checks that printf-style log calls become lines of priority letter, tag and text, and that the
 * standard error threshold limits what is shown but not what is kept. The kept lines and the
 * settings outlive a test, so each test empties the lines first and puts its setting back at the
 * end.
 */
#include "platform/PlatformLog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PlatformLog, WritesPriorityLetterTagAndText) {
  platform::setPlatformLogToStderr(false);
  platform::takePlatformLogLines();
  platform::platformLog(platform::LogPriority::Debug, "main", "entry %d", 1);
  platform::platformLog(platform::LogPriority::Error, "video", "failed");
  EXPECT_EQ(platform::takePlatformLogLines(),
            (std::vector<std::string>{"D/main: entry 1", "E/video: failed"}));
  // Taking the lines also removes them.
  EXPECT_TRUE(platform::takePlatformLogLines().empty());
  platform::setPlatformLogToStderr(true);
}

TEST(PlatformLog, StandardErrorShowsThePrioritiesAskedForAndKeepsEveryLine) {
  platform::takePlatformLogLines();
  platform::setPlatformLogStderrPriority(platform::LogPriority::Warn);
  testing::internal::CaptureStderr();
  platform::platformLog(platform::LogPriority::Debug, "main", "velmoraAppInit");
  platform::platformLog(platform::LogPriority::Info, "main", "ready");
  platform::platformLog(platform::LogPriority::Warn, "sound", "no device");
  platform::platformLog(platform::LogPriority::Error, "video", "failed");
  const std::string shown = testing::internal::GetCapturedStderr();
  platform::setPlatformLogStderrPriority(platform::LogPriority::Verbose);
  // The threshold is inclusive: Warn itself is shown, while Debug and Info are only kept.
  EXPECT_EQ(shown, "W/sound: no device\nE/video: failed\n");
  EXPECT_EQ(platform::takePlatformLogLines(),
            (std::vector<std::string>{"D/main: velmoraAppInit", "I/main: ready", "W/sound: no device",
                                      "E/video: failed"}));
}

}  // namespace
