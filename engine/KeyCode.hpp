#pragma once

namespace engine {

// The keys the game reacts to. Backends map their own key codes onto these (the desktop's Escape
// and a phone's back key are both Back). Back comes to the screens when it is released; the others
// move and use the keyboard focus when they go down.
enum class KeyCode { Back, Return, Space, Left, Right, Up, Down, Tab, ShiftTab, H, S, P, F1, L, I, Other };

}  // namespace engine
