#pragma once

#include <cstddef>
#include <string>

#include "engine/SettingsBackend.hpp"

namespace engine {

// Keeps the settings text in one file, which always holds a complete old or new text and is never
// written through a link planted in its folder.
class FileSettingsBackend final : public SettingsBackend {
 public:
  // The text is a few hundred bytes; this is far above any real one.
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  explicit FileSettingsBackend(std::string path);

  // Reads the file through a link (a user may link it elsewhere), but only when it is a regular
  // file of at most kMaxBytes, opened without blocking: a larger one is damage, a FIFO, a folder or
  // a device is not read at all. Temporaries left by a run that was killed are removed first.
  LoadStatus load(std::string& text, std::string& reason) override;
  // Creates a temporary file of a fresh name next to the file ("<file>.tmp-XXXXXX", exclusively,
  // never through a link, readable by the user alone), syncs it to disk, renames it over the file
  // and syncs the folder.
  bool store(const std::string& text, std::string& reason) override;
  bool lastStoreLackedSpace() const override { return lackedSpace_; }
  // Moves a damaged file aside as "<name without extension>.corrupt-N".
  bool moveAside(std::string& newName, std::string& reason) override;
  std::string describe() const override { return path_; }

  const std::string& path() const { return path_; }

 private:
  void removeStaleTemporaries() const;

  std::string path_;
  bool lackedSpace_ = false;
};

}  // namespace engine
