#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetManifest.hpp"

namespace engine {

// Finds files by name and reads them. A name is looked up in each search path in order and then
// in the packaged asset folder, which stays reachable behind whatever search paths are set. Also
// owns the writable path (the user's data folder) and the asset folder's manifest.
class FileUtils {
 public:
  // The process-wide instance; resetInstance() throws it away so a test starts from a fresh one.
  static FileUtils& getInstance();
  static void resetInstance();

  // The folder of the installed assets; set by the backend at start-up.
  void setPackagedAssetPath(const std::string& path);
  const std::string& getPackagedAssetPath() const { return packagedAssetPath_; }

  // Folders tried in order before the packaged asset folder. Each is kept with a trailing '/'.
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The full path of the first existing file of that name, or "" when there is none anywhere.
  // An absolute name is returned as it is when the file exists; one inside a search path whose file
  // has gone is looked for in the packaged asset folder under the same name.
  std::string fullPathForFilename(const std::string& name) const;

  // The user's data folder, ending in '/': $XDG_DATA_HOME/velmora/, else
  // $HOME/.local/share/velmora/, unless setWritablePath chose another. Created on first use.
  std::string getWritablePath();
  void setWritablePath(const std::string& path);

  // True when `name` is found as a regular file (through the search paths for a relative name).
  bool isFileExist(const std::string& name) const;
  // True when `path` is an existing folder (taken as it stands, no search).
  bool isDirectoryExist(const std::string& path) const;

  // No real asset comes near this; a larger file is taken as broken and never read.
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

  // The bytes of the regular file found for `name`, at most kMaxFileBytes of them; nullopt on
  // failure, with the reason in `reason` when given. Never blocks on a FIFO put in a file's place.
  // Never logs: the caller knows what the file was for.
  std::optional<std::vector<std::uint8_t>> readFile(const std::string& name,
                                                    std::string* reason = nullptr) const;
  // Same as readFile, as text.
  std::optional<std::string> readText(const std::string& name, std::string* reason = nullptr) const;

  // The manifest of the packaged asset folder, or nullptr when it has none or it is malformed
  // (logged once). Read once per packaged asset path.
  const AssetManifest* getAssetManifest();
  // Pixels per design unit of the packaged pictures: the manifest's density, 1 without one.
  int getContentDensity();

 private:
  FileUtils() = default;

  std::string packagedAssetPath_;
  std::vector<std::string> searchPaths_;
  std::string writablePath_;  // empty until first asked for or set
  bool writablePathCreated_ = false;
  bool manifestRead_ = false;
  std::optional<AssetManifest> manifest_;
};

}  // namespace engine
