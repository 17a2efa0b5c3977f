// Times a program from its launch to its first painted window, as a black box: the same clock
// for this game and for other games measured beside it.
//
//   first_paint COMMAND [ARGS...]
//
// Starts COMMAND on the X display in DISPLAY, waits for a top-level window of at least 200 x 200
// to be mapped, then reads the window back every 2 ms until it shows at least 16 colours on a
// grid of sample points (a frame, not an empty background). Prints
// "first_paint mapped_ms=M painted_ms=P", ends the program and exits 0; exits 1 when no painted
// window shows within 20 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

namespace {

constexpr int kSmallestSide = 200;
constexpr int kGrid = 24;
constexpr std::size_t kPaintedColours = 16;
constexpr auto kGiveUp = std::chrono::seconds(20);

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Distinct colours on a grid over the window, or 0 when it cannot be read.
std::size_t coloursShown(Display* display, Window window, int width, int height) {
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return 0;
  }
  std::set<unsigned long> colours;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      colours.insert(
          XGetPixel(image, (2 * gx + 1) * width / (2 * kGrid), (2 * gy + 1) * height / (2 * kGrid)));
    }
  }
  XDestroyImage(image);
  return colours.size();
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;  // a window may go between its event and our reading of it
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_paint COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_paint: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror("first_paint: cannot start the program");
    _exit(127);
  }
  Window window = 0;
  double mapped = -1.0;
  double painted = -1.0;
  while (painted < 0.0 && std::chrono::steady_clock::now() - start < kGiveUp) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && window == 0) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, event.xmap.window, &attributes) != 0 &&
            attributes.width >= kSmallestSide && attributes.height >= kSmallestSide) {
          window = event.xmap.window;
          mapped = millisecondsSince(start);
        }
      }
    }
    if (window != 0) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, window, &attributes) != 0 &&
          coloursShown(display, window, attributes.width, attributes.height) >= kPaintedColours) {
        painted = millisecondsSince(start);
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  XCloseDisplay(display);
  if (painted < 0.0) {
    std::fprintf(stderr, "first_paint: %s showed no painted window\n", argv[1]);
    return 1;
  }
  std::printf("first_paint mapped_ms=%.1f painted_ms=%.1f\n", mapped, painted);
  return 0;
}
