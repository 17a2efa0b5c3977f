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
// the page's visibility as background and foreground (a hidden page runs no frames). Lives until the page
// goes.
class WebBackend {
 public:
  // The canvas the game draws on.
  static constexpr const char* kCanvas = "#canvas";

  // Installs the browser's picture decoder (picture files drawn as the browser decoded them),
  // sound, settings storage and message box, then in later tasks launches `app` and hands the
  // frame loop to the browser. Returns at once; `app` must outlive the page.
  void start(engine::Application& app);
  // Places the canvas on the surface the page has room for now and sizes the view's frame to it.
  void fitCanvas();

 private:
  static void launchThunk(void* self);
  static void runThunk(void* self);
  static void tickThunk(void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);

  // After the launch: the page's callbacks and the frame loop.
  void run();
  void tick();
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
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int finger_ = 0;
};

}  // namespace web
