#include "backends/desktop/GoneWindowMessages.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Xlib calls its error handler with no room for data of ours: the handler it had before is kept here.
ErrorHandler handlerBefore = nullptr;

constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent in X's protocol

int passOnAllButGoneWindowMessages(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == kSendEventRequest) {
    return 0;
  }
  return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

}  // namespace

void ignoreMessagesToGoneWindows() {
  // Loaded for good: the handler lives in it from now to the end. SDL loads the same library later,
  // and borrowing its function keeps us from linking it.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) {
    return;
  }
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  auto setHandler = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (setHandler == nullptr) {
    return;
  }
  const ErrorHandler before = setHandler(passOnAllButGoneWindowMessages);
  if (before != passOnAllButGoneWindowMessages) {
    handlerBefore = before;
  }
}

#else

void ignoreMessagesToGoneWindows() {}

#endif

}  // namespace desktop
