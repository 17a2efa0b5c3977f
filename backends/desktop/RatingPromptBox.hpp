#pragma once

#include <functional>

#include "backends/desktop/EndSignals.hpp"
#include "platform/RatingPrompt.hpp"

struct SDL_Window;

namespace desktop {

// Shows the rating prompt as a dialog with its three buttons over `window` (may be null) and
// reports the choice at once. A dialog that cannot be shown counts as "Remind Me Later". While it
// is open, `signals` (may be null) ends the game on a signal.
void showRatingPrompt(SDL_Window* window, EndSignals* signals, const platform::RatingTexts& texts,
                      const std::function<void(platform::RatingChoice)>& answer);

}  // namespace desktop
