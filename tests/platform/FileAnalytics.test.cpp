#include "platform/FileAnalytics.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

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

// An old file of `count` numbered screen events, each line of the same shape the service writes.
std::string filledFile(const std::string& path, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "{\"event\":\"screen\",\"name\":\"old %06d\",\"time\":\"2025-01-31T12:00:00Z\"}\n", i);
    text += line;
  }
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return text;
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Ten round trips through the screens at every launch must not grow the file for ever: a dispatch
// that would pass the limit keeps the old file's last whole lines and the new ones, written to a
// new file that replaces the old one whole.
TEST(FileAnalytics, KeepsABoundedTailRotatedWhole) {
  testing_support::TempFolder folder;
  const std::string path = folder / "analytics.jsonl";
  const std::string old = filledFile(path, 16000);  // 1.1 MB, already past the limit
  const ino_t before = inodeOf(path);
  {
    platform::FileAnalytics analytics(path);
    analytics.initialize();
    analytics.startSession();
    analytics.setScreenName("Velmora : MainScreen");
    analytics.dispatch();
  }
  const std::string text = testing_support::readWholeFile(path);
  EXPECT_LE(text.size(), platform::FileAnalytics::kKeptBytes);
  EXPECT_GT(text.size(), platform::FileAnalytics::kKeptBytes - 200) << "as much of the tail as fits is kept";
  EXPECT_NE(inodeOf(path), before) << "a new file took the old one's place";
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  const std::vector<std::string> lines = linesWithoutTimes(path);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "{\"event\":\"session_start\"}");
  EXPECT_EQ(lines.back(), "{\"event\":\"screen\",\"name\":\"Velmora : MainScreen\"}");
  const std::string keptOld = text.substr(0, text.find("{\"event\":\"session_start\""));
  EXPECT_EQ(old.substr(old.size() - keptOld.size()), keptOld)
      << "the old file's last lines, whole and in order";

  // Many dispatches later the file is still within the limit and whole.
  {
    platform::FileAnalytics analytics(path);
    analytics.initialize();
    for (int i = 0; i < 20000; ++i) {
      analytics.setScreenName("Velmora : LevelScreen");
      if (i % 10 == 9) {
        analytics.dispatch();
        ASSERT_LE(std::filesystem::file_size(path), platform::FileAnalytics::kMaxFileBytes)
            << "dispatch " << i;
      }
    }
  }
  EXPECT_EQ(linesWithoutTimes(path).back(), "{\"event\":\"screen\",\"name\":\"Velmora : LevelScreen\"}");
}

// A trim that cannot be written leaves the old file as it was, says so once, and keeps the events
// for a later dispatch.
TEST(FileAnalytics, ATrimThatCannotBeWrittenKeepsTheOldFileAndTheEvents) {
  testing_support::TempFolder folder;
  const std::string path = folder / "analytics.jsonl";
  const std::string old = filledFile(path, 16000);
  std::filesystem::create_directories(path + ".tmp/inside");
  engine::setLogToStderr(false);
  engine::resetLog();
  {
    platform::FileAnalytics analytics(path);
    analytics.initialize();
    analytics.startSession();
    analytics.dispatch();
    analytics.dispatch();
    EXPECT_EQ(testing_support::readWholeFile(path), old);
    std::filesystem::remove_all(path + ".tmp");
    analytics.dispatch();
  }
  const std::vector<std::string> log = engine::takeLogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Couldn't trim " + path), std::string::npos) << log[0];
  EXPECT_EQ(linesWithoutTimes(path).back(), "{\"event\":\"session_start\"}") << "written once it could be";
  EXPECT_LE(std::filesystem::file_size(path), platform::FileAnalytics::kMaxFileBytes);
  engine::setLogToStderr(true);
}

}  // namespace
