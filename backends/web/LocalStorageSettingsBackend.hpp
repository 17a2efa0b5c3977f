#pragma once

#include "engine/SettingsBackend.hpp"

namespace web {

// The settings text in the browser's local storage under "velmora.settings". Storage that is
// switched off (some private windows) or full makes load and store fail with the browser's reason;
// the settings store logs it and the game goes on with its values in memory.
class LocalStorageSettingsBackend final : public engine::SettingsBackend {
 public:
  static constexpr const char* kName = "settings";

  LoadStatus load(std::string& text, std::string& reason) override;
  bool store(const std::string& text, std::string& reason) override;
  bool moveAside(std::string& newName, std::string& reason) override;
  std::string describe() const override { return "the browser's local storage (velmora.settings)"; }
};

}  // namespace web
