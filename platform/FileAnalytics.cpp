#include "platform/FileAnalytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "platform/AnalyticsEvent.hpp"

namespace platform {
namespace {

// Events waiting for a dispatch that never comes must not grow without end.
constexpr size_t kMaxQueued = 1000;

}  // namespace

FileAnalytics::FileAnalytics(std::string path) : path_(std::move(path)) {}

FileAnalytics::~FileAnalytics() {
  dispatch();
}

void FileAnalytics::initialize() {
  if (path_.empty()) {
    path_ = engine::FileUtils::getInstance().getWritablePath() + kFileName;
  }
}

void FileAnalytics::startSession() {
  queue("session_start", nullptr);
}

void FileAnalytics::setScreenName(const std::string& name) {
  queue("screen", &name);
}

void FileAnalytics::queue(const std::string& event, const std::string* name) {
  std::string line = analyticsEventJson(event, name) + "\n";
  if (queued_.size() >= kMaxQueued) {
    queued_.erase(queued_.begin());
  }
  queued_.push_back(std::move(line));
}

void FileAnalytics::dispatch() {
  if (queued_.empty() || path_.empty()) {
    return;
  }
  std::string text;
  for (const std::string& line : queued_) {
    text += line;
  }
  // Never through a link, and never waiting on a FIFO put at the name (it would stall the game
  // until something read it); only a regular file is written.
  const int fd =
      open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat info {};
  const bool regular = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular) {
    const int error = errno;
    if (!failureLogged_) {
      failureLogged_ = true;
      engine::logWarning("Couldn't open %s: %s", path_.c_str(),
                         fd >= 0          ? "not a regular file, left alone"
                         : error == ENXIO ? "a FIFO, not a regular file, left alone"
                         : error == ELOOP ? "a symbolic link, not followed"
                                          : std::strerror(error));
    }
    if (fd >= 0) {
      close(fd);
    }
    return;
  }
  // Where this dispatch starts, so that a write cut short (a full disk) can be taken back to the
  // last whole line instead of leaving half a line for the next dispatch to append after.
  const off_t start = lseek(fd, 0, SEEK_END);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    written += static_cast<size_t>(count);
  }
  const int writeError = errno;
  if (written < text.size()) {
    size_t whole = 0;
    size_t lines = 0;
    while (lines < queued_.size() && whole + queued_[lines].size() <= written) {
      whole += queued_[lines].size();
      ++lines;
    }
    if (start >= 0 && ftruncate(fd, start + static_cast<off_t>(whole)) == 0) {
      queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(lines));
    }
    close(fd);
    if (!failureLogged_) {
      failureLogged_ = true;
      engine::logWarning("Couldn't write %s: %s", path_.c_str(), std::strerror(writeError));
    }
    return;
  }
  close(fd);
  failureLogged_ = false;
  queued_.clear();
}

}  // namespace platform
