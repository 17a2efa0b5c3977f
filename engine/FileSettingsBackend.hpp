#pragma once

#include <string>

#include "engine/SettingsBackend.hpp"

namespace engine {

// Keeps the settings text in one file. A store writes "<file>.tmp" next to it, syncs it to disk,
// renames it over the file and syncs the folder, so the file always holds a complete old or new
// text. A broken file is moved aside as "<name without extension>.corrupt-N".
class FileSettingsBackend final : public SettingsBackend {
 public:
  explicit FileSettingsBackend(std::string path);

  LoadStatus load(std::string& text, std::string& reason) override;
  bool store(const std::string& text, std::string& reason) override;
  bool moveAside(std::string& newName, std::string& reason) override;
  std::string describe() const override { return path_; }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace engine
