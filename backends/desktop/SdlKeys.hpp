#pragma once

#include <SDL.h>

#include <optional>

#include "engine/KeyCode.hpp"

namespace desktop {

// The game key a key press stands for: the arrows, Return (and the keypad's Enter), Space, Tab and
// Shift+Tab, and H, S, P, F1, L and I without Ctrl or Alt. Escape is not one: it is the back key, heard
// when it comes up. A held key repeats only for the arrows and Tab.
std::optional<engine::KeyCode> gameKeyOf(const SDL_KeyboardEvent& key);

// Ctrl+Q: quit, as closing the window does.
bool isQuitChord(const SDL_KeyboardEvent& key);

}  // namespace desktop
