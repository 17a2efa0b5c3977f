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

// Writes as much of `text` as the file takes and says how much that was; errno tells why it stopped.
size_t writeUpTo(int fd, const std::string& text) {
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
  return written;
}

bool writeAll(int fd, const std::string& text) {
  return writeUpTo(fd, text) == text.size();
}

// The whole lines among the last `keep` bytes of the open file `fd` of `size` bytes.
bool readTail(int fd, off_t size, size_t keep, std::string& tail) {
  const off_t from = size > static_cast<off_t>(keep) ? size - static_cast<off_t>(keep) : 0;
  tail.resize(static_cast<size_t>(size - from));
  size_t got = 0;
  while (got < tail.size()) {
    const ssize_t count = pread(fd, tail.data() + got, tail.size() - got, from + static_cast<off_t>(got));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return false;
    }
    got += static_cast<size_t>(count);
  }
  if (from > 0) {
    // The first line was cut by the window unless the byte before it ended a line.
    char before = 0;
    if (pread(fd, &before, 1, from - 1) != 1) {
      return false;
    }
    if (before != '\n') {
      const size_t end = tail.find('\n');
      tail.erase(0, end == std::string::npos ? tail.size() : end + 1);
    }
  }
  return true;
}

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
  if (start >= 0 && static_cast<size_t>(start) + text.size() > kMaxFileBytes) {
    const bool rotated = rotate(fd, start, text);
    close(fd);
    if (rotated) {
      failureLogged_ = false;
      queued_.clear();
    }
    return;
  }
  const size_t written = writeUpTo(fd, text);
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

namespace platform {

bool FileAnalytics::rotate(int fd, off_t size, const std::string& text) {
  std::string kept;
  const size_t keep = kKeptBytes > text.size() ? kKeptBytes - text.size() : 0;
  const std::string temporary = path_ + ".tmp";
  // The file was opened to append only; it is read through a second descriptor of the same file.
  struct stat written {};
  struct stat read {};
  const int in = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  bool ok = in >= 0 && fstat(fd, &written) == 0 && fstat(in, &read) == 0 && written.st_dev == read.st_dev &&
            written.st_ino == read.st_ino && readTail(in, size, keep, kept);
  int error = errno;
  if (in >= 0) {
    close(in);
  }
  if (ok) {
    // A fixed name, so that one left by a game killed here is replaced by the next rotation; made
    // afresh and never through a link planted at it.
    unlink(temporary.c_str());
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ok = out >= 0 && writeAll(out, kept) && writeAll(out, text) && fsync(out) == 0;
    error = errno;
    if (out >= 0 && close(out) != 0 && ok) {
      ok = false;
      error = errno;
    }
    if (ok && rename(temporary.c_str(), path_.c_str()) != 0) {
      ok = false;
      error = errno;
    }
    if (!ok) {
      unlink(temporary.c_str());
    }
  }
  if (!ok && !failureLogged_) {
    failureLogged_ = true;
    engine::logWarning("Couldn't trim %s to its last events: %s", path_.c_str(), std::strerror(error));
  }
  return ok;
}

}  // namespace platform
