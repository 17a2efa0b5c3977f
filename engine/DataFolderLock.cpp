/*
 * Opens or creates the lock file, checks that it is a regular file and takes an exclusive flock
 * without waiting. fd_ is set only once the lock is granted, so a descriptor of 0 or more means
 * the folder is held; each failure after the open closes the descriptor first.
 */
#include "engine/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::~DataFolderLock() {
  release();
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& reason) {
  release();
  std::string path = folder;
  // An empty folder gets no slash, so the file lands in the working directory, not in the root.
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  path += kFileName;
  // Never through a link, and never blocking on a FIFO planted at the name.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = "can't open " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "can't use " + path + ": not a regular file";
    ::close(fd);
    return Result::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    // Kept before the close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      reason = "another game is using " + folder;
      return Result::HeldByOther;
    }
    reason = "can't lock " + path + ": " + std::strerror(error);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void DataFolderLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace engine
