/*
 * Reads a whole file into a string or a byte vector under a size limit, through one template that
 * both public overloads share. readInto opens the path, judges the open descriptor with fstat,
 * then reads until the end of the file or one byte past the limit. Once opened, the descriptor is
 * closed on every way out, and the buffer holds file content only when the status is Read.
 */
#include "engine/RegularFileRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a FIFO";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "a device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "something other";
}

// Uses a larger unit only when it divides evenly, so the limit is stated exactly: 2048 gives "2
// KiB", 1536 gives "1536 bytes".
std::string sizeText(std::size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) {
    return std::to_string(bytes / 1024) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

template <typename Buffer>
FileReadStatus readInto(const std::string& path, std::size_t maxBytes, bool followLinks, Buffer& bytes,
                        std::string& reason) {
  bytes.clear();
  // O_NONBLOCK lets the open of a FIFO with no writer return instead of waiting; O_NOFOLLOW
  // refuses a link only in the last part of the path.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return FileReadStatus::Absent;
    }
    reason = errno == ELOOP && !followLinks ? "a symbolic link, not followed" : std::strerror(errno);
    return FileReadStatus::Failed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return FileReadStatus::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = std::string(kindOf(info.st_mode)) + ", not a regular file";
    ::close(fd);
    return FileReadStatus::NotRegular;
  }
  const std::string tooLarge = "larger than " + sizeText(maxBytes);
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    reason = tooLarge;
    ::close(fd);
    return FileReadStatus::TooLarge;
  }
  // One byte more than allowed is asked for, so that a file grown since the fstat is noticed.
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    // With a limit of 10 and a 10-byte file the buffer has 11 bytes: filling the eleventh proves
    // the file went past the limit. A full buffer still within the limit grows, capped at the
    // limit plus one.
    if (got == bytes.size()) {
      if (got > maxBytes) {
        break;
      }
      bytes.resize(std::min(maxBytes + 1, got * 2 + 4096));
    }
    const ssize_t count = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      bytes.clear();
      return FileReadStatus::Failed;
    }
    if (count == 0) {
      break;
    }
    got += static_cast<std::size_t>(count);
  }
  ::close(fd);
  if (got > maxBytes) {
    reason = tooLarge;
    bytes.clear();
    return FileReadStatus::TooLarge;
  }
  // Drops the unused space, so the size is exactly the bytes read.
  bytes.resize(got);
  return FileReadStatus::Read;
}

}  // namespace

FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, bool followLinks,
                               std::string& bytes, std::string& reason) {
  return readInto(path, maxBytes, followLinks, bytes, reason);
}

FileReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, bool followLinks,
                               std::vector<std::uint8_t>& bytes, std::string& reason) {
  return readInto(path, maxBytes, followLinks, bytes, reason);
}

}  // namespace engine
