#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/KeyCode.hpp"

namespace engine {

// The keys by the names scripts and drivers use: "escape" (Back), "return", "space", "left",
// "right", "up", "down", "tab", "shift-tab", "h", "s", "p" and "f1".
inline constexpr std::array<std::string_view, 13> kKeyNames = {
    "escape", "return", "space", "left", "right", "up", "down", "tab", "shift-tab", "h", "s", "p", "f1"};

std::optional<KeyCode> keyCodeNamed(std::string_view name);

}  // namespace engine
