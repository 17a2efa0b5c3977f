#pragma once

namespace engine {

// The keys the game reacts to. Backends map their own key codes onto these (the desktop's Escape
// and a phone's back key are both Back).
enum class KeyCode { Back, Other };

}  // namespace engine
