#include "app/ResourceUnpacker.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "engine/Log.hpp"

namespace {

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// Closes a file descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t count = write(fd, data, size);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return false;
    }
    data += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

// Writes `fill` into a new temporary file in `folder` and renames it to `name`. `fill` returns
// false with errno set on failure. With `durable` the file is flushed to disk before the rename;
// without, the caller makes the whole folder durable at once later.
template <typename Fill>
bool writeByRename(int folder, const std::string& name, const std::string& shownPath, bool durable,
                   Fill fill) {
  const std::string temporary = "." + name + ".part";
  unlinkat(folder, temporary.c_str(), 0);
  Fd out(openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.valid()) {
    engine::logWarning("Couldn't write %s: %s", shownPath.c_str(), std::strerror(errno));
    return false;
  }
  if (!fill(out.get()) || (durable && fsync(out.get()) != 0)) {
    engine::logWarning("Couldn't write %s: %s", shownPath.c_str(), std::strerror(errno));
    unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  close(out.release());
  if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    engine::logWarning("Couldn't write %s: %s", shownPath.c_str(), std::strerror(errno));
    unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  return true;
}

// Copies the rest of `in` to `out` through a buffer.
bool copyByReading(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(in, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return false;
    }
    if (count == 0) {
      return true;
    }
    if (!writeAll(out, buffer, static_cast<size_t>(count))) {
      return false;
    }
  }
}

// Copies `size` bytes of `in` to `out`. The kernel copies without bringing the bytes up to us, and
// shares the blocks instead where the file system can (btrfs, XFS); elsewhere it falls back to reading.
bool copyContents(int in, int out, off_t size) {
#if defined(__linux__)
  off_t copied = 0;
  while (copied < size) {
    const ssize_t count = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(size - copied), 0);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      // Not supported between these two (another file system, an old kernel): read the rest, from
      // where the kernel stopped.
      if (count < 0 && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) {
        return false;
      }
      break;
    }
    copied += count;
  }
  if (copied == size) {
    return true;
  }
#else
  (void)size;
#endif
  return copyByReading(in, out);
}

bool copyFile(int sourceFolder, int targetFolder, const std::string& name, const std::string& sourcePath,
              const std::string& targetPath) {
  // O_NOFOLLOW refuses a symlink; O_NONBLOCK keeps a planted FIFO from blocking the open.
  Fd in(openat(sourceFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid()) {
    engine::logWarning("Couldn't read %s: %s", sourcePath.c_str(),
                       errno == ELOOP ? "a symbolic link, not copied" : std::strerror(errno));
    return false;
  }
  struct stat info {};
  if (fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    engine::logWarning("Couldn't read %s: not a regular file, not copied", sourcePath.c_str());
    return false;
  }
  return writeByRename(targetFolder, name, targetPath, false,
                       [&in, &info](int out) { return copyContents(in.get(), out, info.st_size); });
}

// Makes everything written into `folder` so far durable: the files' bytes and their names.
bool makeDurable(int folder) {
#if defined(__linux__)
  // One flush of the file system instead of one per file: a hundred and seventy flushes cost
  // a quarter of a second even on a fast disk.
  return syncfs(folder) == 0;
#else
  sync();
  return fsync(folder) == 0;
#endif
}

// The bytes `info`'s file takes on a disk of `block`-byte blocks.
unsigned long long onDisk(const struct stat& info, unsigned long long block) {
  const auto size = static_cast<unsigned long long>(info.st_size);
  return block == 0 ? size : (size + block - 1) / block * block;
}

// The names of what `folder` holds that are not folders (files, links, anything else).
std::vector<std::string> entriesBesidesFolders(int folder) {
  std::vector<std::string> names;
  const int listing = dup(folder);
  if (listing < 0) {
    return names;
  }
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (name != "." && name != ".." && fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISDIR(info.st_mode)) {
      names.push_back(name);
    }
  }
  closedir(dir);
  return names;
}

// Removes what the folder holds besides the listed names: old assets, stray files and links. Folders
// are left alone.
void removeUnlisted(int folder, const std::set<std::string>& keep, const std::string& shownFolder) {
  const int listing = dup(folder);
  if (listing < 0) {
    return;
  }
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  std::vector<std::string> unlisted;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || keep.count(name) != 0) {
      continue;
    }
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
      unlisted.push_back(name);
    }
  }
  closedir(dir);
  for (const std::string& name : unlisted) {
    if (unlinkat(folder, name.c_str(), 0) != 0) {
      engine::logWarning("Couldn't remove %s/%s: %s", shownFolder.c_str(), name.c_str(),
                         std::strerror(errno));
    }
  }
}

}  // namespace

ResourceUnpacker::ResourceUnpacker(std::string packagedFolder, const engine::AssetManifest* manifest,
                                   std::string targetFolder)
    : packagedFolder_(std::move(packagedFolder)),
      manifest_(manifest),
      targetFolder_(withoutTrailingSlash(std::move(targetFolder))) {}

bool ResourceUnpacker::targetExists() const {
  struct stat info {};
  return lstat(targetFolder_.c_str(), &info) == 0;
}

bool ResourceUnpacker::needsUnpacking() const {
  if (manifest_ == nullptr) {
    return false;
  }
  Fd folder(open(targetFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    return true;
  }
  Fd stamp(openat(folder.get(), kStampName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!stamp.valid()) {
    return true;
  }
  char text[64];
  const ssize_t count = read(stamp.get(), text, sizeof text);
  if (count <= 0) {
    return true;
  }
  std::string version(text, static_cast<size_t>(count));
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) {
    version.pop_back();
  }
  return version != manifest_->version;
}

bool ResourceUnpacker::unpack() const {
  if (manifest_ == nullptr || packagedFolder_.empty()) {
    engine::logWarning("No installed asset manifest in %s: nothing to unpack",
                       packagedFolder_.empty() ? "(no asset folder)" : packagedFolder_.c_str());
    return false;
  }
  // Anything but a real folder under the target's name (a symlink above all) is replaced by one.
  struct stat info {};
  if (lstat(targetFolder_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
    if (unlink(targetFolder_.c_str()) != 0) {
      engine::logWarning("Couldn't replace %s: %s", targetFolder_.c_str(), std::strerror(errno));
      return false;
    }
  }
  if (mkdir(targetFolder_.c_str(), 0755) != 0 && errno != EEXIST) {
    engine::logWarning("Couldn't create %s: %s", targetFolder_.c_str(), std::strerror(errno));
    return false;
  }
  Fd target(open(targetFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!target.valid()) {
    engine::logWarning("Couldn't open %s: %s", targetFolder_.c_str(), std::strerror(errno));
    return false;
  }
  const std::string sourceFolder = withoutTrailingSlash(packagedFolder_);
  Fd source(open(sourceFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!source.valid()) {
    engine::logWarning("Couldn't open %s: %s", sourceFolder.c_str(), std::strerror(errno));
    return false;
  }
  struct stat sourceInfo {
  }, targetInfo{};
  if (fstat(source.get(), &sourceInfo) == 0 && fstat(target.get(), &targetInfo) == 0 &&
      sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino) {
    engine::logWarning("Not unpacking %s into itself", sourceFolder.c_str());
    return false;
  }

  // The old stamp goes first: from here until the new one is written the folder counts as stale.
  if (unlinkat(target.get(), kStampName, 0) != 0 && errno != ENOENT) {
    engine::logWarning("Couldn't remove %s/%s: %s", targetFolder_.c_str(), kStampName, std::strerror(errno));
    return false;
  }

  bool ok = true;
  std::set<std::string> keep{kStampName};
  for (const std::string& name : manifest_->files) {
    if (!engine::isPlainAssetName(name)) {
      engine::logWarning("Not unpacking \"%s\": not a plain file name", name.c_str());
      ok = false;
      continue;
    }
    keep.insert(name);
    ok = copyFile(source.get(), target.get(), name, sourceFolder + "/" + name, targetFolder_ + "/" + name) &&
         ok;
  }
  removeUnlisted(target.get(), keep, targetFolder_);
  if (!ok) {
    return false;
  }
  // The stamp may only reach the disk after every file has.
  if (!makeDurable(target.get())) {
    engine::logWarning("Couldn't flush %s: %s", targetFolder_.c_str(), std::strerror(errno));
    return false;
  }
  const std::string stamp = manifest_->version + "\n";
  if (!writeByRename(target.get(), kStampName, targetFolder_ + "/" + kStampName, true,
                     [&stamp](int out) { return writeAll(out, stamp.data(), stamp.size()); })) {
    return false;
  }
  fsync(target.get());
  return true;
}

bool ResourceUnpacker::hasRoom(std::string& why) const {
  if (manifest_ == nullptr || packagedFolder_.empty()) {
    return true;
  }
  // The target may not exist yet; its folder is where the copy goes.
  const size_t slash = targetFolder_.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : targetFolder_.substr(0, slash);
  struct statvfs disk {};
  if (statvfs(parent.c_str(), &disk) != 0) {
    return true;
  }
  const unsigned long long block = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
  const unsigned long long available = static_cast<unsigned long long>(disk.f_bavail) * block;
  Fd source(open(withoutTrailingSlash(packagedFolder_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!source.valid()) {
    return true;
  }
  Fd target(open(targetFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  unsigned long long needed = 0;
  unsigned long long freed = 0;
  unsigned long long largest = 0;
  for (const std::string& name : manifest_->files) {
    struct stat info {};
    if (!engine::isPlainAssetName(name) ||
        fstatat(source.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    needed += onDisk(info, block);
    largest = std::max(largest, onDisk(info, block));
    struct stat old {};
    if (target.valid() && fstatat(target.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode)) {
      freed += onDisk(old, block);
    }
  }
  // Each file is written beside the one it replaces before that one goes.
  const unsigned long long peak = (needed > freed ? needed - freed : 0) + largest;
  if (available >= peak + kKeepFreeBytes) {
    return true;
  }
  why = std::to_string(available / 1024) + " KiB free, and the copy needs " + std::to_string(peak / 1024) +
        " KiB with " + std::to_string(kKeepFreeBytes / 1024) + " KiB to spare for the settings";
  return false;
}

bool ResourceUnpacker::giveUp() const {
  struct stat info {};
  if (lstat(targetFolder_.c_str(), &info) != 0) {
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    return unlink(targetFolder_.c_str()) == 0;
  }
  Fd target(open(targetFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!target.valid()) {
    return false;
  }
  bool removed = unlinkat(target.get(), kStampName, 0) == 0;
  for (const std::string& name : entriesBesidesFolders(target.get())) {
    removed = unlinkat(target.get(), name.c_str(), 0) == 0 || removed;
  }
  // A folder someone put inside keeps the target; it is empty of assets all the same.
  rmdir(targetFolder_.c_str());
  return removed;
}
