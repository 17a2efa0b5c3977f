#include "backends/desktop/RendererChoice.hpp"

#include <SDL_syswm.h>

#include <initializer_list>

#include "engine/Log.hpp"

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
    // Mesa's drivers render directly through DRI3 or DRI2; NVIDIA's own driver through NV-GLX.
    software = true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      if (query(info.info.x11.display, extension, &opcode, &event, &error) != False) {
        software = false;
      }
    }
  }
  SDL_UnloadObject(xlib);
  return software;
#else
  (void)window;
  return false;
#endif
}

SDL_Renderer* makeRenderer(bool software, const RendererMaker& make, std::string& error) {
  const auto kindOf = [](bool isSoftware) { return isSoftware ? "software" : "accelerated"; };
  std::string firstReason;
  if (SDL_Renderer* renderer = make(software, firstReason)) {
    return renderer;
  }
  engine::logWarning("No %s renderer (%s): trying the %s one", kindOf(software), firstReason.c_str(),
                     kindOf(!software));
  std::string secondReason;
  if (SDL_Renderer* renderer = make(!software, secondReason)) {
    return renderer;
  }
  error = std::string("neither the ") + kindOf(software) + " renderer (" + firstReason + ") nor the " +
          kindOf(!software) + " one (" + secondReason + ") could be made";
  return nullptr;
}

}  // namespace desktop
