/*
 * Turns one attempt to lock the writable folder into a go or no-go for the launch: two outcomes
 * return straight from the switch, the other two only choose the words for the shared report below
 * it.
 */
#include "backends/desktop/DataFolderOwner.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "backends/sdl/MessageBoxText.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/SaveOwnership.hpp"

namespace desktop {

bool ownDataFolder(engine::DataFolderLock& lock) {
  const std::string folder = engine::FileUtils::getInstance().getWritablePath();
  std::string reason;
  std::string title;
  std::string message;
  // Each case must either return or set both title and message; a result that did neither would
  // end the launch with an empty warning.
  switch (lock.acquire(folder, reason)) {
    case engine::DataFolderLock::Result::Acquired:
      // Only a lock really held brings in the check before saves; the Failed case plays on without
      // it.
      engine::checkOwnershipBeforeSaves(lock);
      return true;
    case engine::DataFolderLock::Result::Failed:
      engine::logWarning("Couldn't lock the data folder (%s): playing without the lock", reason.c_str());
      return true;
    case engine::DataFolderLock::Result::HeldByOther:
      title = "Velmora is already open";
      message = "Velmora is already open, playing with the coins saved in " + folder +
                ". Go on in that window, or close it before starting Velmora again.";
      break;
    case engine::DataFolderLock::Result::NotRegular:
      // Whatever put it there may be sharing the folder with another game: it is not played on.
      title = "Velmora can't lock its data folder";
      message = "Velmora can't lock its data folder " + folder + " (" + reason +
                "), so another game may be using it. Move that away before starting Velmora again.";
      break;
  }
  // Written before the box, which blocks until the player dismisses it.
  std::fprintf(stderr, "velmora: %s\n", message.c_str());
  // Without a display there is no box to show; standard error has said it.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), sdl::wrapForMessageBox(message).c_str(),
                               nullptr) != 0) {
    std::fprintf(stderr, "velmora: couldn't show a message box: %s\n", SDL_GetError());
  }
  // A box that could not be shown does not change the answer.
  return false;
}

}  // namespace desktop
