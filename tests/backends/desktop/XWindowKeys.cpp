/*
 * Looks at and types into another program's window through plain Xlib, finding it by its title.
 * Every public function goes through withWindow, which opens a connection of its own, searches the
 * window tree from the root, runs the given action on the match and closes the connection again.
 * Nothing is kept between calls, so each one sees the window as it is at that moment.
 */
#include "XWindowKeys.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <set>

namespace {

// The window under `under` (itself included) titled `title`, or 0.
Window findWindow(Display* display, Window under, const std::string& title) {
  // SDL names its windows in UTF-8, which XFetchName does not return.
  XTextProperty name{};
  if (XGetWMName(display, under, &name) != 0 && name.value != nullptr) {
    // The length comes from nitems, so the whole title is compared byte for byte; a title that
    // merely contains the wanted one does not match.
    const bool same = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    if (same) {
      return under;
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  // Depth first, stopping at the first match. 0 can stand for "not found" because X gives no
  // window that id.
  if (XQueryTree(display, under, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      found = findWindow(display, children[i], title);
    }
    if (children != nullptr) {
      XFree(children);
    }
  }
  return found;
}

// Runs `use` with the window, if there is one; false when there is none.
template <typename Use>
bool withWindow(const std::string& displayName, const std::string& title, Use use) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) {
    return false;
  }
  const Window window = findWindow(display, DefaultRootWindow(display), title);
  if (window != 0) {
    use(display, window);
  }
  XCloseDisplay(display);
  return window != 0;
}

}  // namespace

bool xWindowExists(const std::string& display, const std::string& title) {
  return withWindow(display, title, [](Display*, Window) {});
}

// Gives 0 when there is no such window or its attributes cannot be read.
int xWindowWidth(const std::string& display, const std::string& title) {
  int width = 0;
  withWindow(display, title, [&width](Display* server, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(server, window, &attributes) != 0) {
      width = attributes.width;
    }
  });
  return width;
}

// True means that the window was found and the events were sent, not that the program acted on
// them.
bool xPressReturnIn(const std::string& displayName, const std::string& title) {
  return withWindow(displayName, title, [](Display* display, Window window) {
    // A press and its release, so that the key is not left looking held down.
    for (const int type : {KeyPress, KeyRelease}) {
      XEvent event{};
      event.xkey.type = type;
      event.xkey.display = display;
      event.xkey.window = window;
      event.xkey.root = DefaultRootWindow(display);
      event.xkey.same_screen = True;
      event.xkey.keycode = XKeysymToKeycode(display, XK_Return);
      XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
  });
}

// Counts the distinct pixel values in the window, stopping at `most`. Gives -1 when the window is
// missing, not viewable or cannot be read, which keeps "no picture" apart from a window of one
// colour, which gives 1.
int xWindowColours(const std::string& displayName, const std::string& title, int most) {
  int colours = -1;
  withWindow(displayName, title, [&colours, most](Display* display, Window window) {
    XWindowAttributes attributes{};
    // XGetImage on a window that is not viewable is an X error, and Xlib's default handler ends
    // the program on one.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
      return;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      return;
    }
    std::set<unsigned long> seen;
    // Every fourth pixel both ways is enough to tell a drawn window from a blank one: 640 by 480
    // takes at most 160 * 120 = 19200 looks.
    for (int y = 0; y < image->height && static_cast<int>(seen.size()) < most; y += 4) {
      for (int x = 0; x < image->width && static_cast<int>(seen.size()) < most; x += 4) {
        seen.insert(XGetPixel(image, x, y));
      }
    }
    XDestroyImage(image);
    colours = static_cast<int>(seen.size());
  });
  return colours;
}
