/*
 * Loads the icon picture through the engine's file access, decodes it in memory and hands it to
 * SDL for the window.
 */
#include "backends/desktop/WindowIcon.hpp"

#include <SDL_image.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace desktop {

bool setWindowIcon(SDL_Window* window) {
  std::string reason;
  const std::optional<std::vector<std::uint8_t>> bytes =
      engine::FileUtils::getInstance().readFile(kWindowIconFile, &reason);
  if (!bytes) {
    engine::logWarning("Couldn't read the window icon %s: %s", kWindowIconFile, reason.c_str());
    return false;
  }
  // The stream reads straight from `bytes`, which must outlive the decoding. The final 1 has
  // SDL_image close the stream, on failure as well.
  SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (icon == nullptr) {
    engine::logWarning("Couldn't decode the window icon %s: %s", kWindowIconFile, IMG_GetError());
    return false;
  }
  SDL_SetWindowIcon(window, icon);
  // SDL keeps its own copy of the icon, so this surface is still ours to free.
  SDL_FreeSurface(icon);
  return true;
}

}  // namespace desktop
