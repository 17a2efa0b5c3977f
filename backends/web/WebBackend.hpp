#pragma once

#include <emscripten/html5.h>

#include "backends/web/CanvasRenderer.hpp"
#include "engine/DrawList.hpp"

namespace engine {
class Application;
}

namespace web {

// The browser's loop: the canvas placed on the landscape surface the page has room for (see
// fitSurface; the page around it is the letterbox) and sized to it in device pixels, the view's
// frame following it through resizes, rotations and full screen; frames driven by requestAnimationFrame and
// drawn only when the director says something changed, one finger or the left mouse button as a touch, and
// the page's visibility as background and foreground (a hidden page runs no frames). While nothing moves
// the loop sleeps: no frames until the next timed callback is due (a timer wakes it) or until something
// from outside reaches the game, which first gives the game the time slept. Lives until the page goes.
class WebBackend {
 public:
  // The canvas the game draws on.
  static constexpr const char* kCanvas = "#canvas";

  // Installs the browser's picture decoder (picture files drawn as the browser decoded them),
  // sound, settings storage and message box, gives the game the canvas as its view, then in later
  // tasks launches `app` and hands the frame loop to the browser. Returns at once; `app` must
  // outlive the page.
  void start(engine::Application& app);
  // Places the canvas on the surface the page has room for now and sizes the view's frame to it.
  void fitCanvas();

  // Something from outside the frame loop is about to reach the game (a touch, a key, Back, a page
  // event, an answer from the page): a sleeping loop first steps the game by the time it slept, so
  // timed callbacks see that time before the input, then runs frames until the game is still again.
  static void wakeBeforeInput();
  // The canvas may have lost what it showed (its context lost or restored): the next frame draws
  // it whole, at once even on a still screen.
  void redrawSoon();
  // Another tab took the game: no more frames, whatever wakes the page.
  void stopFrames();

  // The page's backend once started (null before), for the test hooks.
  static WebBackend* running();
  // What the frame loop has done since the launch, for the test hooks: frames run by the
  // browser's animation frames, wakes by the sleep's timer, and whether it sleeps now.
  int animationFrames() const { return animationFrames_; }
  int timerWakes() const { return timerWakes_; }
  bool isSleeping() const { return sleeping_; }
  // Draws the last frame whole on a canvas of its own and compares it with the page's canvas,
  // which drew only what changed (see CanvasRenderer::compareWithWholeFrame).
  char* compareWithWholeFrame();
  // For the test hooks: holds the frame loop (no animation frames, no wake timer; input still
  // reaches the game at once), so that a test runs the frames it needs one by one, whatever the
  // machine's load; or lets it go again. Holding first gives a sleeping game the time it slept.
  void holdFrames(bool hold);
  // While held: `count` turns of the loop, each stepping the game by `seconds` and drawing what
  // changed. Returns how many frames were drawn.
  int stepHeldFrames(int count, double seconds);

 private:
  static void launchThunk(void* self);
  static void runThunk(void* self);
  static void tickThunk(void* self);
  static void wakeTimerThunk(void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);

  // After the launch: the page's callbacks and the frame loop.
  void run();
  void tick();
  // One turn of the loop at `now`: the director's frame step with `step` seconds (after a sleep
  // the whole of it at once; otherwise it waits for the animation interval), then the frame drawn
  // when something changed.
  void frame(double now, double step, bool afterSleep);
  // When nothing moves, stops the frame loop until the next timed callback is due (a timer) or,
  // with nothing waiting, until input. Returns whether the loop sleeps; the caller stops the
  // browser's animation frames.
  bool sleepIfStill();
  // The time since the last step, as the step after a sleep gives it (see kMaxFrameStep).
  double sleptStep(double now) const;
  void wake();
  void onWakeTimer();
  void cancelWakeTimer();
  void drawFrame();
  void enterBackground();
  void enterForeground();
  // CSS pixels relative to the canvas to canvas (window) pixels.
  engine::Vec2 toCanvasPixels(double cssX, double cssY) const;

  engine::Application* app_ = nullptr;
  CanvasRenderer renderer_;
  engine::DrawList drawList_;
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
  double cssWidth_ = 0.0;
  double cssHeight_ = 0.0;
  double lastTick_ = 0.0;
  double tickStart_ = 0.0;
  double sinceFrame_ = 0.0;
  bool redraw_ = true;
  int framesShown_ = 0;
  bool inBackground_ = false;
  bool stopped_ = false;
  bool sleeping_ = false;
  bool held_ = false;          // a test steps the frames (see holdFrames)
  double sleepSeconds_ = 0.0;  // how long the current sleep meant to last (infinity: until input)
  long wakeTimer_ = 0;         // the browser's timer id, 0 for none
  int animationFrames_ = 0;
  int timerWakes_ = 0;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int finger_ = 0;
};

}  // namespace web
