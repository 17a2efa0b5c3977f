#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "backends/desktop/ChildAnswer.hpp"
#include "backends/desktop/DesktopOptions.hpp"
#include "backends/desktop/EndSignals.hpp"
#include "backends/desktop/InputScript.hpp"
#include "backends/desktop/ScriptPlayer.hpp"
#include "backends/desktop/StartupTimer.hpp"
#include "engine/DrawList.hpp"
#include "engine/Geometry.hpp"
#include "engine/SurfaceFit.hpp"

namespace engine {
class Application;
}

namespace sdl {
class SdlAudioEngine;
class SdlDrawListRenderer;
}  // namespace sdl

namespace desktop {

// The desktop game's window and loop: a resizable SDL window of any shape, in which the game draws
// on a landscape surface (see fitSurface) with a letterbox around it; the view's frame follows the
// surface through every resize and full screen, and clicks and touches are mapped through it (a
// press on the letterbox touches nothing). Frames drawn with vsync only when the director says something
// changed, the left mouse button and one finger as touches, minimise/restore as background/foreground, F11
// for full screen. Between frames the loop sleeps in SDL_WaitEventTimeout, so a still screen costs next to
// nothing. Closing the window (or Director::end) ends the loop; settings are flushed on the way out.
class DesktopBackend {
 public:
  explicit DesktopBackend(DesktopOptions options);
  ~DesktopBackend();
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // Opens the window and sound, launches `app` and runs until the window closes. Returns the
  // process exit code: 0, or 1 when no window could be opened (logged).
  int run(engine::Application& app);

  // Called after each frame is drawn and before it is shown, with its number from 1 (tests read
  // the frame back here, or push a quit event).
  void setFrameObserver(std::function<void(SDL_Renderer*, std::uint64_t frame)> observer) {
    observer_ = std::move(observer);
  }
  std::uint64_t framesDrawn() const { return framesDrawn_; }

  // Plays `steps` into the window once the game runs: taps and the Escape key arrive as the
  // mouse's and the keyboard's events do, waits let the game run, and "memory" prints its line.
  void playScript(std::vector<ScriptStep> steps) { script_.load(std::move(steps)); }
  // After the first frame is shown, prints "startup: first frame shown T ms after start
  // (clock S)", T from `started`, S the wall clock in seconds, and closes the window.
  void measureStartup(std::chrono::steady_clock::time_point started) { startup_.arm(started); }
  // The window while run() runs, else null (the parent of dialogs).
  SDL_Window* window() const { return window_; }
  // Runs `show` (a modal box) once a frame is on screen: at once when one is, else right after
  // the next frame is shown. A box opened over a window never drawn leaves it black beneath.
  void showOnceAFrameIsShown(std::function<void()> show);
  // Ends the loop on SIGTERM and SIGINT (see EndSignals); null: SDL's own handling.
  void setEndSignals(EndSignals* signals) { endSignals_ = signals; }
  // The default renderer's look at OpenGL, started in a child before SDL (startOpenGlProbe), so that
  // the GL driver it loads goes with the child. Without one, the look is taken in this process, and
  // the driver stays loaded (a program that started SDL before the backend, as the window tests do).
  void useOpenGlProbe(std::unique_ptr<ChildAnswer> probe) { glProbe_ = std::move(probe); }

 private:
  bool open();
  void close();
  SDL_Renderer* makeWindowRenderer();
  void loop(engine::Application& app);
  void handle(const SDL_Event& event, engine::Application& app);
  void drawFrame();
  void toggleFullscreen();
  void followWindowSize();
  // Whether window point (x, y) lies on the drawing surface, and the point in surface pixels.
  bool onSurface(float x, float y) const;
  engine::Vec2 surfacePoint(float x, float y) const;
  void enterBackground(engine::Application& app);
  void enterForeground(engine::Application& app);

  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  sdl::SdlAudioEngine* audio_ = nullptr;  // the installed audio engine, while run() runs
  std::unique_ptr<sdl::SdlDrawListRenderer> drawer_;
  engine::DrawList drawList_;
  std::function<void(SDL_Renderer*, std::uint64_t)> observer_;
  std::uint64_t framesDrawn_ = 0;
  bool videoStarted_ = false;
  bool quit_ = false;
  bool redraw_ = true;
  bool inBackground_ = false;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  // Where the game draws, in window points.
  engine::PixelRect surface_;
  // The window's size before it went full screen, restored when it leaves.
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  ScriptPlayer script_;
  StartupTimer startup_;
  EndSignals* endSignals_ = nullptr;
  std::unique_ptr<ChildAnswer> glProbe_;
  std::function<void()> afterFrameShown_;
};

}  // namespace desktop
