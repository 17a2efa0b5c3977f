#pragma once

#include <functional>

#include "platform/RatingPrompt.hpp"

struct SDL_Window;

namespace desktop {

// Shows the rating prompt as a dialog with its three buttons over `window` (may be null) and
// reports the choice at once. A dialog that cannot be shown counts as "Remind Me Later".
void showRatingPrompt(SDL_Window* window, const platform::RatingTexts& texts,
                      const std::function<void(platform::RatingChoice)>& answer);

}  // namespace desktop
