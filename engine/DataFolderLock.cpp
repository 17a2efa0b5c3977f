#include "engine/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

std::string lockPathIn(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  return path + DataFolderLock::kFileName;
}

// What stands at `path` instead of a regular file, for the refusal.
const char* whatStandsAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return "not a regular file";
  }
  if (S_ISLNK(info.st_mode)) {
    return "a symbolic link, not a regular file";
  }
  if (S_ISDIR(info.st_mode)) {
    return "a folder, not a regular file";
  }
  if (S_ISFIFO(info.st_mode)) {
    return "a FIFO, not a regular file";
  }
  return "not a regular file";
}

}  // namespace

DataFolderLock::~DataFolderLock() {
  release();
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& reason) {
  release();
  folder_ = folder;
  lost_ = false;
  const std::string path = lockPathIn(folder);
  // Never through a link, and never blocking on a FIFO planted at the name.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    // A link or a folder at the name is not the game's lock: whoever put it there may be another
    // game's way of sharing the folder, so the folder is not taken without one.
    if (error == ELOOP || error == EISDIR) {
      reason = "can't use " + path + ": " + whatStandsAt(path);
      return Result::NotRegular;
    }
    reason = "can't open " + path + ": " + std::strerror(error);
    return Result::Failed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "can't use " + path + ": " + whatStandsAt(path);
    ::close(fd);
    return Result::NotRegular;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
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
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return Result::Acquired;
}

void DataFolderLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

DataFolderLock::Confirmation DataFolderLock::confirm(std::string& reason) {
  if (lost_) {
    reason = "another game is using " + folder_;
    return Confirmation::Lost;
  }
  if (fd_ < 0) {
    return Confirmation::Held;
  }
  const std::string path = lockPathIn(folder_);
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    return Confirmation::Held;
  }
  // The folder itself may have gone with everything in it; the settings need it back.
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  const std::string folder = folder_;
  std::string why;
  switch (acquire(folder, why)) {
    case Result::Acquired:
      reason = "the lock file " + path + " had gone or been replaced; locked it again";
      return Confirmation::Retaken;
    case Result::HeldByOther:
      lost_ = true;
      reason = why;
      return Confirmation::Lost;
    case Result::NotRegular:
    case Result::Failed:
      break;
  }
  // Nothing holds the name that another game could have locked: as at a start without a lock.
  reason = "the lock file " + path + " had gone or been replaced and " + why;
  return Confirmation::Unlocked;
}

}  // namespace engine
