#include "backends/desktop/RendererChoice.hpp"

#include <SDL_syswm.h>

#include <cstring>

namespace desktop {

bool glWouldBeSoftware(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return false;
  }
  // SDL has loaded the X library already; borrowing its function keeps us from linking it.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) {
    return false;
  }
  using QueryExtension = decltype(&XQueryExtension);
  auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  bool software = false;
  if (query != nullptr) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    software = query(info.info.x11.display, "DRI3", &opcode, &event, &error) == False &&
               query(info.info.x11.display, "DRI2", &opcode, &event, &error) == False;
  }
  SDL_UnloadObject(xlib);
  return software;
#else
  (void)window;
  return false;
#endif
}

}  // namespace desktop
