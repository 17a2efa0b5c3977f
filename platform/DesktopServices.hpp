#pragma once

#include "platform/RatingPrompt.hpp"

namespace platform {

// Installs the desktop's services and platform side: the local video clip, our rating prompt shown
// through `presenter` (the desktop backend's message box; the prompt never shows when it is
// empty), analytics into a local file, and the platform class whose links go to the system's URL
// opener.
void installDesktopServices(RatingPresenter presenter);

}  // namespace platform
