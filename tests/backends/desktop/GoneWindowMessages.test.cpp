#include "backends/desktop/GoneWindowMessages.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "XvfbEnvironment.hpp"

// After the rest: Xlib's macros (None, Bool) would break GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

// The errors that reached the handler installed before the game's: {error code, request code}.
std::vector<std::pair<int, int>> passedOn;

int recordError(Display*, XErrorEvent* error) {
  passedOn.emplace_back(error->error_code, error->request_code);
  return 0;
}

// A message to a window that has closed is dropped; any other error, a BadWindow on another request
// among them, reaches the handler there was before (Xlib's own would end the program).
TEST(GoneWindowMessages, OnlyAMessageToAWindowThatIsGoneIsDropped) {
  XvfbEnvironment::requireServer();
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  Display* display = XOpenDisplay(XvfbEnvironment::server->display().c_str());
  ASSERT_NE(display, nullptr);
  const auto before = XSetErrorHandler(recordError);
  desktop::ignoreMessagesToGoneWindows();
  desktop::ignoreMessagesToGoneWindows();  // twice, as a second start would: still passed on once

  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = gone;
  message.xclient.format = 8;
  XSendEvent(display, gone, False, NoEventMask, &message);
  XSync(display, False);
  EXPECT_TRUE(passedOn.empty()) << "the message to the closed window is dropped";

  XMapWindow(display, gone);
  XSync(display, False);
  const std::vector<std::pair<int, int>> expected{{BadWindow, X_MapWindow}};
  EXPECT_EQ(passedOn, expected) << "another request's error is passed on, once";

  XSetErrorHandler(before);
  XCloseDisplay(display);
}

}  // namespace
