/*
 * Translates SDL key events into the game's own key codes and recognises the quit shortcut. Both
 * functions look only at the event given and keep no state. Neither checks whether the key went
 * down or came up, so the caller must pass presses only.
 */
#include "backends/desktop/SdlKeys.hpp"

namespace desktop {

std::optional<engine::KeyCode> gameKeyOf(const SDL_KeyboardEvent& key) {
  const Uint16 mods = key.keysym.mod;
  const bool shift = (mods & KMOD_SHIFT) != 0;
  // Each mask covers the left and right keys. Shift is left out, so Shift+H still gives H: SDL
  // reports the same symbol for a letter with or without Shift.
  const bool chord = (mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
  std::optional<engine::KeyCode> code;
  bool repeats = false;
  switch (key.keysym.sym) {
    case SDLK_LEFT:
      code = engine::KeyCode::Left;
      repeats = true;
      break;
    case SDLK_RIGHT:
      code = engine::KeyCode::Right;
      repeats = true;
      break;
    case SDLK_UP:
      code = engine::KeyCode::Up;
      repeats = true;
      break;
    case SDLK_DOWN:
      code = engine::KeyCode::Down;
      repeats = true;
      break;
    case SDLK_TAB:
      code = shift ? engine::KeyCode::ShiftTab : engine::KeyCode::Tab;
      repeats = true;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      code = engine::KeyCode::Return;
      break;
    case SDLK_SPACE:
      code = engine::KeyCode::Space;
      break;
    case SDLK_h:
      code = engine::KeyCode::H;
      break;
    case SDLK_s:
      code = engine::KeyCode::S;
      break;
    case SDLK_p:
      code = engine::KeyCode::P;
      break;
    case SDLK_F1:
      code = engine::KeyCode::F1;
      break;
    case SDLK_l:
      code = engine::KeyCode::L;
      break;
    case SDLK_i:
      code = engine::KeyCode::I;
      break;
    default:
      break;
  }
  // The filter comes after the lookup because `repeats` depends on the key. A held Space arrives
  // with repeat set and is dropped, a held Left passes, and Ctrl+S gives nothing.
  if (!code || chord || (key.repeat != 0 && !repeats)) {
    return std::nullopt;
  }
  return code;
}

bool isQuitChord(const SDL_KeyboardEvent& key) {
  // Other modifiers held along with Ctrl do not matter. The repeat check makes one long press
  // count once.
  return key.keysym.sym == SDLK_q && (key.keysym.mod & KMOD_CTRL) != 0 && key.repeat == 0;
}

}  // namespace desktop
