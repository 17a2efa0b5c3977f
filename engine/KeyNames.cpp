/*
 * Looks up a key's script name by exact, case-sensitive match; an unknown name gives nullopt.
 */
#include "engine/KeyNames.hpp"

namespace engine {

std::optional<KeyCode> keyCodeNamed(std::string_view name) {
  // Paired with kKeyNames by index, so both keep one order: index 8 is "shift-tab" and ShiftTab.
  static constexpr std::array<KeyCode, kKeyNames.size()> kCodes = {
      KeyCode::Back, KeyCode::Return, KeyCode::Space, KeyCode::Left,     KeyCode::Right,
      KeyCode::Up,   KeyCode::Down,   KeyCode::Tab,   KeyCode::ShiftTab, KeyCode::H,
      KeyCode::S,    KeyCode::P,      KeyCode::F1,    KeyCode::L,        KeyCode::I};
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == name) {
      return kCodes[i];
    }
  }
  return std::nullopt;
}

}  // namespace engine
