/*
 * Sends text lines to a file or pipe without waiting, dropping what cannot be taken. The work
 * happens in say: it opens the path if needed, finishes a line left partly written, then writes
 * the new one. The descriptor, the unfinished remainder and the drop counters carry over from call
 * to call, and flags keep repeated trouble from filling the log.
 */
#include "backends/desktop/AnnouncementWriter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.hpp"

namespace desktop {

AnnouncementWriter::AnnouncementWriter(std::string path) : path_(std::move(path)) {}

AnnouncementWriter::~AnnouncementWriter() {
  // Drops since the last line that got through would otherwise go unreported.
  reportDropped();
  closeFile();
}

bool AnnouncementWriter::tryOpen() {
  // O_NONBLOCK: opening a pipe nobody reads fails at once (ENXIO) instead of waiting for a
  // reader, and its writes fail instead of waiting for room.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

void AnnouncementWriter::closeFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // The remainder belongs to the old reader; the next one must start on a whole line.
  unfinished_.clear();
}

bool AnnouncementWriter::open(std::string& error) {
  if (tryOpen()) {
    return true;
  }
  if (errno == ENXIO) {
    // Set here so that say does not log the same thing again.
    noReaderLogged_ = true;
    engine::logWarning("Nobody reads the pipe %s yet: the announcements wait for a reader", path_.c_str());
    return true;
  }
  error = std::strerror(errno);
  return false;
}

long AnnouncementWriter::writeSome(const std::string& text) {
  for (;;) {
    const ssize_t count = ::write(fd_, text.data(), text.size());
    if (count >= 0 || errno != EINTR) {
      return static_cast<long>(count);
    }
  }
}

void AnnouncementWriter::drop() {
  // One counter runs for the writer's lifetime, the other restarts after each report.
  ++dropped_;
  ++droppedUnreported_;
}

void AnnouncementWriter::reportDropped() {
  if (droppedUnreported_ > 0) {
    engine::logWarning("Announcements: %llu lines dropped that %s could not take",
                       static_cast<unsigned long long>(droppedUnreported_), path_.c_str());
    droppedUnreported_ = 0;
  }
}

void AnnouncementWriter::say(const std::string& line) {
  if (fd_ < 0 && !tryOpen()) {
    if (errno != ENXIO && !writeErrorLogged_) {
      writeErrorLogged_ = true;
      engine::logWarning("Couldn't open %s for the announcements: %s", path_.c_str(), std::strerror(errno));
    } else if (errno == ENXIO && !noReaderLogged_) {
      noReaderLogged_ = true;
      engine::logWarning("Nobody reads the pipe %s: the announcements wait for a reader", path_.c_str());
    }
    drop();
    return;
  }
  std::string* text = &unfinished_;
  std::string whole = line + "\n";
  // A line begun must be finished first; only then does the new one go.
  for (int part = 0; part < 2; ++part) {
    if (part == 1) {
      text = &whole;
    }
    if (text->empty()) {
      continue;
    }
    const long count = writeSome(*text);
    if (count < 0) {
      // Kept before logging or closing can overwrite errno.
      const int error = errno;
      if (error == EAGAIN || error == EWOULDBLOCK) {
        if (!slowReaderLogged_) {
          slowReaderLogged_ = true;
          engine::logWarning("The reader of %s is not keeping up: lines that do not fit are dropped",
                             path_.c_str());
        }
      } else {
        if (!writeErrorLogged_) {
          writeErrorLogged_ = true;
          engine::logWarning("Couldn't write the announcements to %s: %s%s", path_.c_str(),
                             std::strerror(error),
                             error == EPIPE ? " (its reader has gone; the next one gets the lines)" : "");
        }
        closeFile();
      }
      // After EAGAIN the file stays open, and any remainder is kept for the next call.
      drop();
      return;
    }
    if (static_cast<size_t>(count) < text->size()) {
      if (part == 0) {
        unfinished_.erase(0, static_cast<size_t>(count));
        drop();  // the new line waits for no one
        return;
      }
      // If 5 of the 8 bytes of "Level 3" and its newline are taken, the last 3 wait here and go
      // first next time. The line does not count as dropped.
      unfinished_ = whole.substr(static_cast<size_t>(count));
    } else if (part == 0) {
      unfinished_.clear();
    }
  }
  reportDropped();
}

}  // namespace desktop
