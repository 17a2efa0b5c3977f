/*
 * Logs two messages, one formatted and one plain, and checks the lines kept for reading.
 */
#include "platform/PlatformLog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PlatformLog, WritesPriorityLetterTagAndText) {
  platform::setPlatformLogToStderr(false);
  // Discards lines left by earlier code, since taking them empties the store.
  platform::takePlatformLogLines();
  platform::platformLog(platform::LogPriority::Debug, "main", "entry %d", 1);
  platform::platformLog(platform::LogPriority::Error, "video", "failed");
  EXPECT_EQ(platform::takePlatformLogLines(),
            (std::vector<std::string>{"D/main: entry 1", "E/video: failed"}));
  EXPECT_TRUE(platform::takePlatformLogLines().empty());
  platform::setPlatformLogToStderr(true);
}

}  // namespace
