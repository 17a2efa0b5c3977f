/*
 * Loads, replaces and sets aside a settings file using POSIX calls. store() writes the whole text
 * to a new temporary file in the same folder, syncs it and renames it over the real one, so a
 * failure before the rename leaves the old text untouched. load() first clears temporaries left by
 * earlier runs, then maps the read's result to a load status. System errors come back as text in
 * `reason`, and the last store also records whether space ran out.
 */
#include "engine/FileSettingsBackend.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "engine/Log.hpp"
#include "engine/RegularFileRead.hpp"

namespace engine {
namespace {

std::string errorText(int error) {
  return std::strerror(error);
}

// "settings.txt" gives ".", "/settings.txt" gives "/" and "a/settings.txt" gives "a", so the
// result can always be opened as a folder.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "settings.txt.tmp-" begins every temporary name; the plain "settings.txt.tmp" of older versions
// counts as one of ours too.
std::string temporaryPrefix(const std::string& path) {
  return path + ".tmp";
}

// Creates a temporary file of a fresh name beside `path`. Returns its descriptor (or -1 with errno
// set) and its name in `name`.
int createTemporary(const std::string& path, std::string& name) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::mt19937 random(device());
  // The range is inclusive and matches the 36 characters of kDigits.
  std::uniform_int_distribution<int> digit(0, 35);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryPrefix(path) + "-";
    for (int i = 0; i < 8; ++i) {
      name.push_back(kDigits[digit(random)]);
    }
    // O_EXCL makes the call fail when the name is taken, even by a dangling link, so nothing
    // existing is opened or truncated. Only that case is worth another name; any other error goes
    // straight to the caller.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// write() may take only part of the text, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. The error is handed out in `error` because later calls may
// overwrite errno.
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

// lstat() looks at the entry itself, so a link whose target is gone still counts as taken.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

FileSettingsBackend::FileSettingsBackend(std::string path) : path_(std::move(path)) {}

SettingsBackend::LoadStatus FileSettingsBackend::load(std::string& text, std::string& reason) {
  removeStaleTemporaries();
  switch (readRegularFile(path_, kMaxBytes, true, text, reason)) {
    case FileReadStatus::Read:
      return LoadStatus::Loaded;
    case FileReadStatus::Absent:
      return LoadStatus::Absent;
    // An oversized file counts as damaged, while one that can't be read or isn't a regular file is
    // reported as a failure.
    case FileReadStatus::TooLarge:
      return LoadStatus::Damaged;
    case FileReadStatus::NotRegular:
    case FileReadStatus::Failed:
      break;
  }
  return LoadStatus::Failed;
}

void FileSettingsBackend::removeStaleTemporaries() const {
  const std::string folder = folderOf(path_);
  const std::string prefix = baseNameOf(temporaryPrefix(path_));
  // Cleaning up is best effort: a folder that can't be opened is skipped without a report, and
  // loading goes on.
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return;
  }
  // The descriptor belongs to `dir` and is closed by closedir(), so it must not be closed
  // separately.
  const int folderFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // For "settings.txt" this takes "settings.txt.tmp" and "settings.txt.tmp-ab12cd34" but leaves
    // "settings.txt.tmpl" alone.
    if (name.compare(0, prefix.size(), prefix) != 0 ||
        (name.size() > prefix.size() && name[prefix.size()] != '-')) {
      continue;
    }
    // A link is removed, never followed; a folder of that name is not ours and stays.
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
      ::unlinkat(folderFd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

bool FileSettingsBackend::store(const std::string& text, std::string& reason) {
  // Cleared first so that the flag describes this call and not an earlier failure.
  lackedSpace_ = false;
  std::string temporary;
  const int fd = createTemporary(path_, temporary);
  if (fd < 0) {
    lackedSpace_ = errno == ENOSPC || errno == EDQUOT;
    reason = "can't create a temporary file beside it: " + errorText(errno);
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
  // The rename comes only after a successful sync; otherwise a crash could leave the real name on
  // incomplete data. Both names share a folder, so the switch is atomic, and a link at path_ is
  // itself replaced.
  if (error == 0 && ::rename(temporary.c_str(), path_.c_str()) != 0) {
    error = errno;
    reason = "can't rename " + temporary + " to " + path_ + ": " + errorText(error);
  }
  if (error != 0) {
    lackedSpace_ = error == ENOSPC || error == EDQUOT;
    ::unlink(temporary.c_str());
    return false;
  }

  // The rename is only durable once the folder entry is on disk.
  const std::string folder = folderOf(path_);
  // A folder is synced through a read-only descriptor. From here on a failure only logs, because
  // the new text is already in place under the real name.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0 || ::fsync(folderFd) != 0) {
    // The new text is in place; only its survival of a power cut right now is in doubt.
    logWarningOnce("Couldn't sync the folder %s: %s", folder.c_str(), std::strerror(errno));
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
  // The dot must lie in the file name and not start it: "a.b/settings" and "dir/.settings" count
  // as having no extension and keep their full name before ".corrupt-N".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string prefix = hasExtension ? path_.substr(0, dot) : path_;
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = prefix + ".corrupt-" + std::to_string(n);
    // rename() would silently replace an earlier copy, so the first free number is used. `newName`
    // is set only once the move succeeded.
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
