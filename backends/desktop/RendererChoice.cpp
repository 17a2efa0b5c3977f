/*
 * Decides between SDL's software and accelerated renderers and makes the one chosen. One group of
 * functions gathers evidence, from the X server's extensions or from the OpenGL renderer string.
 * chooseFromProbe turns a finished probe into a choice with its reason, using the same name test
 * on the string. makeRenderer then tries the chosen kind and falls back to the other. Nothing is
 * kept between calls.
 */
#include "backends/desktop/RendererChoice.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

#include "engine/Log.hpp"

namespace desktop {

bool glWouldBeSoftware(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version to know which layout of the struct the caller has, so
  // it must be filled in first.
  SDL_VERSION(&info.version);
  // The subsystem is checked before info.x11 is touched because the window details share a union:
  // under another driver those bytes are not an X display.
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
  // Stays false when the query function cannot be found, since "cannot tell" must not count as
  // "software".
  bool software = false;
  if (query != nullptr) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    // Mesa's drivers render directly through DRI3 or DRI2; NVIDIA's own driver through NV-GLX.
    software = true;
    // One extension is enough. A server with DRI2 alone misses on DRI3, hits on DRI2 and gives
    // false; only a server with none of the three leaves the answer true.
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

bool namesSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // These must stay in lower case, as they are searched for in the lowered string: "Software
  // Rasterizer" becomes "software rasterizer" and matches the last one.
  constexpr std::array<std::string_view, 4> kSoftwareNames = {"llvmpipe", "softpipe", "swrast",
                                                              "software rasterizer"};
  return std::any_of(kSoftwareNames.begin(), kSoftwareNames.end(),
                     [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::string glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // rfind with position 0 is a prefix test, so both "opengl" and "opengles2" pass. The context
  // check comes last because glGetString needs a current context.
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).rfind("opengl", 0) != 0 || SDL_GL_GetCurrentContext() == nullptr) {
    return {};
  }
  // The renderer has made its context current; glGetString needs nothing else, and asking SDL for it
  // keeps the program from linking OpenGL itself.
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  // Copied into a string, as the characters belong to the GL driver.
  return name != nullptr ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

AutomaticChoice chooseFromProbe(const OpenGlProbeResult& probe) {
  using Kind = OpenGlProbeResult::Kind;
  switch (probe.kind) {
    case Kind::NoDirectRendering:
      return {true, "the display offers no direct rendering, so OpenGL would be drawn by the processor", ""};
    case Kind::Drawn:
      // Only a picture drawn by a named software rasteriser turns the choice to software. An empty
      // text names none, so it falls to the accelerated answer below with the shorter reason.
      if (namesSoftwareRasteriser(probe.text)) {
        return {true, "OpenGL here is " + probe.text + ", a software rasteriser", ""};
      }
      return {false,
              probe.text.empty()
                  ? "the display offers direct rendering"
                  : "the display offers direct rendering and OpenGL here is not a software rasteriser",
              ""};
    // The choice stays accelerated, but the probe's text goes into `unmade`, which tells the
    // caller that making that renderer will not work.
    case Kind::Unmade:
      return {false, "the display offers direct rendering", probe.text};
    case Kind::Failed:
      // Leaves the switch for the software answer below, with the probe's text as the reason.
      break;
  }
  return {true, "OpenGL could not be looked at: " + probe.text, ""};
}

SDL_Renderer* makeRenderer(bool software, const RendererMaker& make, std::string& error) {
  const auto kindOf = [](bool isSoftware) { return isSoftware ? "software" : "accelerated"; };
  std::string firstReason;
  if (SDL_Renderer* renderer = make(software, firstReason)) {
    return renderer;
  }
  engine::logWarning("No %s renderer (%s): trying the %s one", kindOf(software), firstReason.c_str(),
                     kindOf(!software));
  // Kept apart from firstReason so that the final message can quote both. With software asked for
  // and reasons A and B, it reads "neither the software renderer (A) nor the accelerated one (B)
  // could be made".
  std::string secondReason;
  if (SDL_Renderer* renderer = make(!software, secondReason)) {
    return renderer;
  }
  error = std::string("neither the ") + kindOf(software) + " renderer (" + firstReason + ") nor the " +
          kindOf(!software) + " one (" + secondReason + ") could be made";
  return nullptr;
}

}  // namespace desktop
