#include "engine/FileUtils.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"
#include "engine/RegularFileRead.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The one owner of the shared instance, built on first use, so getInstance() and resetInstance()
// work on the same slot.
std::unique_ptr<FileUtils>& instanceSlot() {
  static std::unique_ptr<FileUtils> instance;
  return instance;
}

// An empty path stays empty, since a lone slash would turn it into the root folder.
std::string withTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  return path;
}

// The error_code overload makes a path that can't be examined count as "no" instead of throwing.
// Links are followed.
bool isRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// An empty HOME counts as unset, and the user database is asked next. An empty result tells the
// caller that neither source knows a home.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return home;
  }
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

// Every file of the data folder is found by a path built on it, some of them (the pictures) through
// loaders that take a relative name for one to look up: so a relative folder (HOME=rel, or the
// working-folder fallback) is made absolute, from the current folder, before anything uses it.
std::string absoluteFolder(const std::string& path) {
  if (path.empty() || path.front() == '/') {
    return path;
  }
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) {
    logWarningOnce("Couldn't find the current folder for the data folder %s: %s", path.c_str(),
                   error.message().c_str());
    return path;
  }
  return absolute.lexically_normal().string();
}

std::string defaultWritablePath() {
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') {
    return withTrailingSlash(dataHome) + "velmora/";
  }
  const std::string home = homeFolder();
  if (home.empty()) {
    logWarningOnce("No home folder known: keeping data in the working folder's velmora/");
    return "velmora/";
  }
  return withTrailingSlash(home) + ".local/share/velmora/";
}

}  // namespace

FileUtils& FileUtils::getInstance() {
  std::unique_ptr<FileUtils>& slot = instanceSlot();
  if (!slot) {
    // The constructor is private, so std::make_unique could not reach it.
    slot.reset(new FileUtils());
  }
  return *slot;
}

// References obtained from getInstance() dangle after this; the next call builds an instance with
// no paths set.
void FileUtils::resetInstance() {
  instanceSlot().reset();
}

void FileUtils::setPackagedAssetPath(const std::string& path) {
  // Names are looked up relative to the folders, so a relative folder (say from a command line) is
  // taken from the current folder now, not left to be read as a name later.
  std::error_code error;
  // An empty path means "no packaged folder" and must stay empty, because the lookup and the
  // manifest reader test for that.
  const fs::path absolute = path.empty() ? fs::path() : fs::absolute(path, error);
  packagedAssetPath_ = withTrailingSlash(error || absolute.empty() ? path : absolute.string());
  // The remembered manifest belongs to the former folder. Pointers handed out by
  // getAssetManifest() are no longer valid from here on.
  manifestRead_ = false;
  manifest_.reset();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const std::string& path : paths) {
    searchPaths_.push_back(withTrailingSlash(path));
  }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) {
    return {};
  }
  if (name.front() == '/') {
    if (isRegularFile(name)) {
      return name;
    }
    // A file found earlier in a search path (a picture whose pixels are read when first drawn)
    // may have gone since, with the unpacked copy it was in: the same name is found behind it.
    for (const std::string& folder : searchPaths_) {
      if (!packagedAssetPath_.empty() && name.compare(0, folder.size(), folder) == 0) {
        const std::string rest = name.substr(folder.size());
        if (!rest.empty() && rest != "." && rest != ".." && rest.find('/') == std::string::npos &&
            isRegularFile(packagedAssetPath_ + rest)) {
          return packagedAssetPath_ + rest;
        }
      }
    }
    return {};
  }
  for (const std::string& folder : searchPaths_) {
    std::string candidate = folder + name;
    if (isRegularFile(candidate)) {
      return candidate;
    }
  }
  if (!packagedAssetPath_.empty()) {
    std::string candidate = packagedAssetPath_ + name;
    if (isRegularFile(candidate)) {
      return candidate;
    }
  }
  return {};
}

std::string FileUtils::getWritablePath() {
  if (writablePath_.empty()) {
    writablePath_ = withTrailingSlash(absoluteFolder(defaultWritablePath()));
  }
  if (!writablePathCreated_) {
    std::error_code error;
    fs::create_directories(writablePath_, error);
    if (error && !isDirectoryExist(writablePath_)) {
      logWarningOnce("Couldn't create the data folder %s: %s", writablePath_.c_str(),
                     error.message().c_str());
    } else {
      writablePathCreated_ = true;
    }
  }
  return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = withTrailingSlash(absoluteFolder(path));
  writablePathCreated_ = false;
}

bool FileUtils::isFileExist(const std::string& name) const {
  return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& name,
                                                             std::string* reason) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) {
    if (reason != nullptr) {
      *reason = "not found";
    }
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  // The file can vanish between the lookup and this read; when the read gives no reason of its
  // own, "not found" is reported.
  if (readRegularFile(path, kMaxFileBytes, true, bytes, why) != FileReadStatus::Read) {
    if (reason != nullptr) {
      *reason = why.empty() ? "not found" : why;
    }
    return std::nullopt;
  }
  return bytes;
}

// Bytes are copied one for one, with no change of encoding, and zero bytes are kept.
std::optional<std::string> FileUtils::readText(const std::string& name, std::string* reason) const {
  std::optional<std::vector<std::uint8_t>> bytes = readFile(name, reason);
  if (!bytes) {
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

const AssetManifest* FileUtils::getAssetManifest() {
  if (!manifestRead_) {
    manifestRead_ = true;
    manifest_.reset();
    if (!packagedAssetPath_.empty()) {
      const std::string path = packagedAssetPath_ + kAssetManifestName;
      if (isRegularFile(path)) {
        std::string reason;
        std::optional<std::string> text = readText(path, &reason);
        if (text) {
          manifest_ = parseAssetManifest(*text, &reason);
        }
        if (!manifest_) {
          logWarningOnce("Couldn't read %s: %s", path.c_str(), reason.c_str());
        }
      }
    }
  }
  return manifest_ ? &*manifest_ : nullptr;
}

int FileUtils::getContentDensity() {
  const AssetManifest* manifest = getAssetManifest();
  return manifest != nullptr ? manifest->density : 1;
}

namespace {

// Put back by resetProcessState().
const ProcessReset kFileUtilsReset{ResetStage::Rest, &FileUtils::resetInstance};

}  // namespace

}  // namespace engine
