/*
 * Finds out which OpenGL this display gives by making a throwaway renderer in a child process, and
 * carries the finding back as one line of text. probeOpenGlHere writes that line in the child;
 * readOpenGlProbe turns it into a result in the parent.
 */
#include "backends/desktop/OpenGlProbe.hpp"

#include <SDL.h>

#include <string_view>

#include "backends/desktop/RendererChoice.hpp"

namespace desktop {
namespace {

// Writer and reader share these words. The first is matched whole; the other two are prefixes
// whose trailing space parts them from the free text.
constexpr std::string_view kNoDirectRendering = "no-direct-rendering";
constexpr std::string_view kDrawn = "drawn ";
constexpr std::string_view kUnmade = "unmade ";

}  // namespace

std::string probeOpenGlHere() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return std::string(kUnmade) + "the video system did not start: " + SDL_GetError();
  }
  SDL_Window* window =
      SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    return std::string(kUnmade) + "no window: " + SDL_GetError();
  }
  // Asked before a renderer is made, so that no OpenGL is started where the answer is already
  // known.
  if (glWouldBeSoftware(window)) {
    return std::string(kNoDirectRendering);
  }
  // As the game makes its own, so that the same driver answers.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) {
    return std::string(kUnmade) + SDL_GetError();
  }
  return std::string(kDrawn) + glRendererName(renderer);
}

std::unique_ptr<ChildAnswer> startOpenGlProbe(std::chrono::milliseconds limit) {
  return std::make_unique<ChildAnswer>(probeOpenGlHere, limit);
}

OpenGlProbeResult readOpenGlProbe(const ChildAnswer::Outcome& outcome) {
  using Kind = OpenGlProbeResult::Kind;
  if (!outcome.answered) {
    return {Kind::Failed, outcome.failure};
  }
  const std::string_view line = outcome.line;
  if (line == kNoDirectRendering) {
    return {Kind::NoDirectRendering, ""};
  }
  // rfind from position 0 tests only the start of the line. "drawn ABC" gives Drawn with "ABC";
  // "drawn " alone gives Drawn with empty text.
  if (line.rfind(kDrawn, 0) == 0) {
    return {Kind::Drawn, std::string(line.substr(kDrawn.size()))};
  }
  if (line.rfind(kUnmade, 0) == 0) {
    return {Kind::Unmade, std::string(line.substr(kUnmade.size()))};
  }
  return {Kind::Failed, "it gave an answer that could not be read (\"" + outcome.line + "\")"};
}

}  // namespace desktop
