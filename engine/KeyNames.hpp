#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/KeyCode.hpp"

namespace engine {

// The keys by the names scripts and drivers use: "escape" (Back), "return", "space", "left",
// "right", "up", "down", "tab", "shift-tab", "h", "s", "p", "f1", "l" and "i".
inline constexpr std::array<std::string_view, 15> kKeyNames = {
    "escape",    "return", "space", "left", "right", "up", "down", "tab",
    "shift-tab", "h",      "s",     "p",    "f1",    "l",  "i"};

std::optional<KeyCode> keyCodeNamed(std::string_view name);

}  // namespace engine
