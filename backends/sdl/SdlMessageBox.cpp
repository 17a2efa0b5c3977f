/*
 * Shows a message in SDL's information dialog with its text wrapped first, and logs the title and
 * unwrapped message when SDL reports failure.
 */
#include "backends/sdl/SdlMessageBox.hpp"

#include <SDL.h>

#include "backends/sdl/MessageBoxText.hpp"
#include "engine/Log.hpp"

namespace sdl {

void SdlMessageBox::show(const std::string& title, const std::string& message) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), wrapForMessageBox(message).c_str(),
                               window_) != 0) {
    engine::logWarning("Message box: %s: %s", title.c_str(), message.c_str());
  }
}

}  // namespace sdl
