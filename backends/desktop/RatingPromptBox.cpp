#include "backends/desktop/RatingPromptBox.hpp"

#include <SDL.h>

#include "backends/sdl/MessageBoxText.hpp"
#include "engine/Log.hpp"

namespace desktop {

void showRatingPrompt(SDL_Window* window, EndSignals* signals, const platform::RatingTexts& texts,
                      const std::function<void(platform::RatingChoice)>& answer) {
  const SDL_MessageBoxButtonData buttons[] = {
      {0, static_cast<int>(platform::RatingChoice::NoThanks), texts.cancelButton.c_str()},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(platform::RatingChoice::RemindLater),
       texts.laterButton.c_str()},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(platform::RatingChoice::RateNow),
       texts.rateButton.c_str()},
  };
  const std::string message = sdl::wrapForMessageBox(texts.message);
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                               window,
                               texts.title.c_str(),
                               message.c_str(),
                               SDL_arraysize(buttons),
                               buttons,
                               nullptr};
  int chosen = -1;
  {
    // Only the box itself: the answer below saves the settings, which the watcher must not do
    // at the same time.
    const EndSignals::ModalScope modal(signals);
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
      engine::logWarningOnce("Couldn't show the rating prompt: %s", SDL_GetError());
    }
  }
  // Closing the dialog without a button answers like "later": the player has not decided.
  answer(chosen < 0 ? platform::RatingChoice::RemindLater : static_cast<platform::RatingChoice>(chosen));
}

}  // namespace desktop
