/*
 * Plays a list of scripted steps against the game's window. Each call to step runs the steps that
 * are due and stops at a wait that has not ended, telling the caller how long to hold off. Input
 * is queued as SDL events for the event loop to pick up later. A screenshot takes two stages: step
 * notes the path, and saveScreenshot writes the file once a frame has been drawn.
 */
#include "backends/desktop/ScriptPlayer.hpp"

#include <cstdio>

#include <time.h>

#include <SDL_image.h>

#include "engine/Log.hpp"

namespace desktop {
namespace {

void pushTap(SDL_Window* window, int x, int y) {
  SDL_Event event{};
  event.button.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = SDL_GetWindowID(window);
  event.button.which = 0;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  // SDL copies the event into its queue, so the same struct can be altered and pushed again as the
  // release.
  SDL_PushEvent(&event);
  event.button.type = SDL_MOUSEBUTTONUP;
  event.button.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

void pushEscape(SDL_Window* window) {
  SDL_Event event{};
  event.key.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(window);
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_ESCAPE;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&event);
  event.key.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

}  // namespace

double ScriptPlayer::step(double now, SDL_Window* window, std::uint64_t framesDrawn) {
  // Times run from the `now` passed in. With a wait of 0.5 and then a tap, a call at 10.0 sets
  // resumeAt_ to 10.5 and returns 0.5; a call at 10.5 pushes the tap and returns -1. A late call
  // moves the following waits later too.
  while (next_ < steps_.size()) {
    if (now < resumeAt_) {
      return resumeAt_ - now;
    }
    const ScriptStep& step = steps_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::Wait:
        resumeAt_ = now + step.seconds;
        break;
      case ScriptStep::Kind::Tap:
        pushTap(window, step.x, step.y);
        break;
      case ScriptStep::Kind::Escape:
        pushEscape(window);
        break;
      case ScriptStep::Kind::Screenshot:
        // Only noted here, since there is no renderer to read from. Later steps still run in this
        // call until a wait stops them.
        screenshotPath_ = step.path;
        break;
      case ScriptStep::Kind::Memory:
        std::printf("%s\n", memoryReport().c_str());
        // Output to a pipe is buffered in blocks; flushing lets a reader see the line while the
        // game is still running.
        std::fflush(stdout);
        break;
      case ScriptStep::Kind::Frames: {
        // The main thread's own CPU time: the sound's thread is not the drawing's cost.
        timespec cpu{};
        // This clock measures the calling thread, so step must run on the main thread for the
        // figure to hold. 1 s and 500000000 ns print as 1500.000.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        std::printf("frames: drawn=%llu main_cpu_ms=%.3f clock=%.6f\n",
                    static_cast<unsigned long long>(framesDrawn),
                    static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6, now);
        std::fflush(stdout);
        break;
      }
      case ScriptStep::Kind::Quit: {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        break;
      }
    }
  }
  return -1.0;
}

void ScriptPlayer::saveScreenshot(SDL_Renderer* renderer) {
  const std::string path = std::move(screenshotPath_);
  // A moved-from string has no guaranteed content. Clearing it makes screenshotWanted() false, so
  // a failed save is not tried again on the next frame.
  screenshotPath_.clear();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  // The checks run in order and stop at the first failure. The surface's own pitch is passed
  // because its rows may be padded beyond three bytes a pixel.
  if (shot == nullptr ||
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) != 0 ||
      IMG_SavePNG(shot, path.c_str()) != 0) {
    engine::logWarning("Couldn't save the screenshot %s: %s", path.c_str(), SDL_GetError());
  }
  SDL_FreeSurface(shot);
}

}  // namespace desktop
