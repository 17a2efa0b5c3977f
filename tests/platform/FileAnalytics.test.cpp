#include "platform/FileAnalytics.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// The lines of the file without their times, which change from run to run.
std::vector<std::string> linesWithoutTimes(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = testing_support::readWholeFile(path);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a torn last line: " << text.substr(start);
      break;
    }
    std::string line = text.substr(start, end - start);
    const size_t time = line.find(",\"time\":\"");
    EXPECT_NE(time, std::string::npos) << line;
    if (time != std::string::npos) {
      EXPECT_EQ(line.size() - time, std::string(",\"time\":\"2025-01-31T12:00:00Z\"}").size()) << line;
      line = line.substr(0, time) + "}";
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(FileAnalytics, AppendsOneJsonLinePerEventWhenDispatched) {
  testing_support::TempFolder folder;
  engine::FileUtils::resetInstance();
  engine::FileUtils::getInstance().setWritablePath(folder.path());
  {
    platform::FileAnalytics analytics;
    analytics.initialize();
    EXPECT_EQ(analytics.path(), folder / "analytics.jsonl");
    analytics.startSession();
    analytics.setScreenName("Velmora : MainScreen");
    EXPECT_FALSE(std::filesystem::exists(analytics.path())) << "queued until dispatched";
    analytics.dispatch();
    EXPECT_EQ(linesWithoutTimes(analytics.path()),
              (std::vector<std::string>{"{\"event\":\"session_start\"}",
                                        "{\"event\":\"screen\",\"name\":\"Velmora : MainScreen\"}"}));
    analytics.setScreenName("say \"hi\"\n");
  }  // what is still queued goes out when the service goes
  EXPECT_EQ(linesWithoutTimes(folder / "analytics.jsonl").back(),
            "{\"event\":\"screen\",\"name\":\"say \\\"hi\\\"\\n\"}");
  engine::FileUtils::resetInstance();
}

TEST(FileAnalytics, NeverWritesThroughASymlink) {
  testing_support::TempFolder folder;
  const std::string victim = folder.write("victim", "keep");
  ASSERT_EQ(symlink(victim.c_str(), (folder / "analytics.jsonl").c_str()), 0);
  engine::setLogToStderr(false);
  engine::resetLog();
  {
    platform::FileAnalytics analytics(folder / "analytics.jsonl");
    analytics.initialize();
    analytics.startSession();
    analytics.dispatch();
  }
  EXPECT_EQ(testing_support::readWholeFile(victim), "keep");
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Couldn't open"), std::string::npos) << lines[0];
  engine::setLogToStderr(true);
}

// A FIFO at the file's name, with nobody reading it (opening it to write would wait for ever) and
// with a reader (writing would hand the events to whoever reads): neither is written to.
TEST(FileAnalytics, NeverWaitsOnOrWritesToAFifo) {
  for (const bool withReader : {false, true}) {
    SCOPED_TRACE(withReader ? "with a reader" : "without a reader");
    testing_support::TempFolder folder;
    const std::string path = folder / "analytics.jsonl";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = withReader ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    engine::setLogToStderr(false);
    engine::resetLog();
    {
      platform::FileAnalytics analytics(path);
      analytics.initialize();
      analytics.startSession();
      analytics.dispatch();
      analytics.setScreenName("Velmora : MainScreen");
      analytics.dispatch();
    }
    EXPECT_EQ(engine::takeLogLines(),
              (std::vector<std::string>{"Couldn't open " + path + ": " +
                                        (withReader ? "not a regular file, left alone"
                                                    : "a FIFO, not a regular file, left alone")}))
        << "logged once";
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(read(reader, &byte, 1), 0) << "nothing reached the reader";
      close(reader);
    }
    engine::setLogToStderr(true);
  }
}

// A disk that fills up in the middle of a dispatch: the lines written whole stay, the torn one is
// taken back, and the next dispatch that can be written adds each remaining event once.
TEST(FileAnalytics, AWriteCutShortLeavesWholeLinesAndNothingTwice) {
  testing_support::TempFolder folder;
  const std::string path = folder / "analytics.jsonl";
  engine::setLogToStderr(false);
  engine::resetLog();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  {
    platform::FileAnalytics analytics(path);
    analytics.initialize();
    analytics.startSession();
    analytics.setScreenName("Velmora : MainScreen");
    analytics.setScreenName("Velmora : LevelScreen");
    // Room for the first line and part of the second.
    rlimit small = saved;
    small.rlim_cur = 80;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    analytics.dispatch();
    analytics.dispatch();  // still full: logged once
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(linesWithoutTimes(path), (std::vector<std::string>{"{\"event\":\"session_start\"}"}))
        << "only whole lines are left in the file";
    analytics.dispatch();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_EQ(linesWithoutTimes(path),
            (std::vector<std::string>{"{\"event\":\"session_start\"}",
                                      "{\"event\":\"screen\",\"name\":\"Velmora : MainScreen\"}",
                                      "{\"event\":\"screen\",\"name\":\"Velmora : LevelScreen\"}"}));
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Couldn't write"), std::string::npos) << lines[0];
  engine::setLogToStderr(true);
}

}  // namespace
