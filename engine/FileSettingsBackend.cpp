#include "engine/FileSettingsBackend.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/Log.hpp"

namespace engine {
namespace {

std::string errorText(int error) {
  return std::strerror(error);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const std::string& text, int& error) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = errno;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

FileSettingsBackend::FileSettingsBackend(std::string path) : path_(std::move(path)) {}

SettingsBackend::LoadStatus FileSettingsBackend::load(std::string& text, std::string& reason) {
  text.clear();
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return LoadStatus::Absent;
    }
    reason = errorText(errno);
    return LoadStatus::Failed;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      reason = errorText(errno);
      ::close(fd);
      return LoadStatus::Failed;
    }
    if (count == 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return LoadStatus::Loaded;
}

bool FileSettingsBackend::store(const std::string& text, std::string& reason) {
  const std::string temporary = path_ + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "can't create " + temporary + ": " + errorText(errno);
    return false;
  }
  int error = 0;
  if (!writeAll(fd, text, error)) {
    reason = "can't write " + temporary + ": " + errorText(error);
  } else if (::fsync(fd) != 0) {
    error = errno;
    reason = "can't sync " + temporary + ": " + errorText(error);
  }
  // close() can report a delayed write error too (network file systems).
  if (::close(fd) != 0 && error == 0) {
    error = errno;
    reason = "can't close " + temporary + ": " + errorText(error);
  }
  if (error == 0 && ::rename(temporary.c_str(), path_.c_str()) != 0) {
    error = errno;
    reason = "can't rename " + temporary + " to " + path_ + ": " + errorText(error);
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    return false;
  }

  // The rename is only durable once the folder entry is on disk.
  const std::string folder = folderOf(path_);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0 || ::fsync(folderFd) != 0) {
    // The new text is in place; only its survival of a power cut right now is in doubt.
    logOnce("Couldn't sync the folder %s: %s", folder.c_str(), std::strerror(errno));
  }
  if (folderFd >= 0) {
    ::close(folderFd);
  }
  return true;
}

bool FileSettingsBackend::moveAside(std::string& newName, std::string& reason) {
  // "dir/settings.txt" is kept as "dir/settings.corrupt-N".
  const size_t slash = path_.rfind('/');
  const size_t dot = path_.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string prefix = hasExtension ? path_.substr(0, dot) : path_;
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = prefix + ".corrupt-" + std::to_string(n);
    if (exists(candidate)) {
      continue;
    }
    if (::rename(path_.c_str(), candidate.c_str()) != 0) {
      reason = errorText(errno);
      return false;
    }
    newName = std::move(candidate);
    return true;
  }
  reason = "too many moved-aside copies";
  return false;
}

}  // namespace engine
