#include "backends/web/WebBackend.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "backends/web/BackButton.hpp"
#include "backends/web/CanvasBacking.hpp"
#include "backends/web/LocalStorageSettingsBackend.hpp"
#include "backends/web/WebAudioEngine.hpp"
#include "backends/web/WebImageDecoder.hpp"
#include "backends/web/WebJs.hpp"
#include "backends/web/WebMessageBox.hpp"
#include "backends/web/WebView.hpp"
#include "engine/Application.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/SurfaceFit.hpp"
#include "engine/TextureCache.hpp"

namespace web {
namespace {

// The view the page hands the game, as a phone hands its surface: the launch keeps it rather than
// making a desktop window's view. The tab keeps the page's own title.
constexpr const char* kViewTitle = "Velmora";
// A frame step never advances the clock by more than this, so a stalled page does not make
// animations jump. The step after a sleep gives the time slept, up to the sleep it meant and this
// much more: a timer the browser ran late does not make the clock jump either.
constexpr double kMaxFrameStep = 0.1;
// A display frame: the loop sleeps only when the next work is further away than this.
constexpr double kDisplayFrame = 1.0 / 60.0;
// The step after a sleep that waited for input alone (nothing was due) gives at most this, as the
// desktop's longest sleep does.
constexpr double kLongestIdleStep = 1.0;
// The mouse and a finger are told apart by their touch ids.
constexpr int kMouseTouchId = 0;
constexpr int kFingerTouchId = 1;

double nowSeconds() {
  return emscripten_get_now() / 1000.0;
}

// The one backend of the page, for the page's view events.
WebBackend* theBackend = nullptr;

}  // namespace

// The page's room for the game may have changed (a resize, a rotation, full screen).
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraViewChanged() {
  if (theBackend != nullptr) {
    WebBackend::wakeBeforeInput();
    theBackend->fitCanvas();
  }
}

// The canvas's context was lost or restored (js/drawing.js): what it showed may be gone.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraCanvasStale() {
  if (theBackend != nullptr) {
    theBackend->redrawSoon();
  }
}

// Another tab plays the game now (js/tablock.js).
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraStopFrames() {
  if (theBackend != nullptr) {
    theBackend->stopFrames();
  }
}

WebBackend* WebBackend::running() {
  return theBackend;
}

void WebBackend::wakeBeforeInput() {
  if (theBackend != nullptr) {
    theBackend->wake();
  }
}

void WebBackend::redrawSoon() {
  wake();
  redraw_ = true;
}

void WebBackend::stopFrames() {
  stopped_ = true;
  cancelWakeTimer();
  sleeping_ = false;
  emscripten_pause_main_loop();
}

char* WebBackend::compareWithWholeFrame() {
  return renderer_.compareWithWholeFrame(drawList_, engine::Director::getInstance()->getWinSize(),
                                         canvasWidth_, canvasHeight_);
}

void WebBackend::holdFrames(bool hold) {
  if (hold == held_) {
    return;
  }
  if (hold) {
    wake();
    held_ = true;
    emscripten_pause_main_loop();
    return;
  }
  held_ = false;
  lastTick_ = nowSeconds();
  if (!stopped_ && !inBackground_) {
    emscripten_resume_main_loop();
  }
}

int WebBackend::stepHeldFrames(int count, double seconds) {
  if (!held_ || stopped_) {
    return 0;
  }
  const int before = framesShown_;
  for (int i = 0; i < count; ++i) {
    frame(nowSeconds(), seconds, true);
  }
  return framesShown_ - before;
}

void WebBackend::start(engine::Application& app) {
  app_ = &app;
  theBackend = this;
  engine::ImageDecoder::install(std::make_unique<WebImageDecoder>());
  // The canvas draws each picture file from the browser's decoding: the game keeps its size only.
  engine::TextureCache::getInstance().setDefersPixels(true);
  engine::AudioEngine::install(std::make_unique<WebAudioEngine>());
  engine::MessageBox::install(std::make_unique<WebMessageBox>());
  engine::SettingsStore::install(std::make_unique<LocalStorageSettingsBackend>());

  fitCanvas();
  // Read once, as the launch options are: a screen built later follows the setting of the launch.
  engine::Director::getInstance()->setReducedMotion(velmoraPrefersReducedMotion() != 0);
  app.initGLContextAttrs();
  engine::GLView::setDefaultFrameSize({static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_)});
  engine::Director* director = engine::Director::getInstance();
  if (director->getOpenGLView() == nullptr) {
    director->setOpenGLView(std::make_unique<engine::GLView>(kViewTitle));
  }
  // The launch and the first screen's building come in a task of their own, and the page's
  // callbacks and the frame loop in the next, so that a slow phone is not held for all of it at once.
  emscripten_async_call(launchThunk, this, 0);
}

void WebBackend::launchThunk(void* self) {
  static_cast<WebBackend*>(self)->app_->applicationDidFinishLaunching();
  emscripten_async_call(runThunk, self, 0);
}

void WebBackend::runThunk(void* self) {
  static_cast<WebBackend*>(self)->run();
}

void WebBackend::run() {
  fitCanvas();

  velmoraViewWatch();
  emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
  installBackButton();
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, onMouse);
  emscripten_set_mouseleave_callback(kCanvas, this, EM_TRUE, onMouse);

  lastTick_ = nowSeconds();
  // 0 frames a second: the browser's requestAnimationFrame paces the loop.
  emscripten_set_main_loop_arg(tickThunk, this, 0, EM_FALSE);
}

void WebBackend::tickThunk(void* self) {
  static_cast<WebBackend*>(self)->tick();
}

void WebBackend::tick() {
  if (held_) {
    emscripten_pause_main_loop();
    return;
  }
  ++animationFrames_;
  const double now = nowSeconds();
  frame(now, std::min(now - lastTick_, kMaxFrameStep), false);
  if (sleepIfStill()) {
    emscripten_pause_main_loop();
  }
}

void WebBackend::frame(double now, double step, bool afterSleep) {
  engine::Director* director = engine::Director::getInstance();
  tickStart_ = now;
  lastTick_ = now;
  bool changed = false;
  if (director->isAnimating()) {
    // requestAnimationFrame runs at the display's rate; a longer animation interval skips ticks.
    sinceFrame_ += step;
    const double interval = std::max(0.0, static_cast<double>(director->getAnimationInterval()));
    bool stepped = false;
    if (afterSleep || sinceFrame_ + 0.002 >= interval) {
      director->mainLoop(static_cast<float>(sinceFrame_));
      sinceFrame_ = 0.0;
      stepped = true;
    }
    // Input handled since the last turn (a key that moved the focus ring, a touch) changed the
    // scene outside any step: this turn draws it, stepped or not, as the desktop does.
    changed = (stepped || director->hasUndrawnChanges()) && director->takeNeedsRedraw();
  } else {
    sinceFrame_ = 0.0;  // coming back from a stop must not count the time away
  }
  if ((changed || redraw_) && !inBackground_) {
    drawFrame();
  }
  if (director->isEndRequested() && engine::SettingsStore::getInstance().hasUnflushedChanges()) {
    // A page cannot close itself; what ending can do here is keep the settings.
    engine::SettingsStore::getInstance().flush();
  }
}

bool WebBackend::sleepIfStill() {
  // A frame still to draw (pictures the browser is decoding, a resized canvas, a change the last
  // turn did not draw) keeps the loop going.
  engine::Director* director = engine::Director::getInstance();
  if (inBackground_ || stopped_ || redraw_ || director->hasUndrawnChanges()) {
    return false;
  }
  const double untilWork =
      director->isAnimating() ? director->secondsUntilNextWork() : std::numeric_limits<double>::infinity();
  const double frameSeconds = std::max(kDisplayFrame, static_cast<double>(director->getAnimationInterval()));
  if (!(untilWork > frameSeconds)) {
    return false;
  }
  sleeping_ = true;
  sleepSeconds_ = untilWork;
  if (std::isfinite(untilWork)) {
    // Whole milliseconds, rounded up: a timer a fraction early would find nothing due yet.
    wakeTimer_ = emscripten_set_timeout(wakeTimerThunk, std::ceil(untilWork * 1000.0), this);
  }
  return true;
}

double WebBackend::sleptStep(double now) const {
  const double meant = std::isfinite(sleepSeconds_) ? sleepSeconds_ : kLongestIdleStep;
  return std::min(now - lastTick_, meant + kMaxFrameStep);
}

void WebBackend::wakeTimerThunk(void* self) {
  static_cast<WebBackend*>(self)->onWakeTimer();
}

void WebBackend::onWakeTimer() {
  wakeTimer_ = 0;
  if (!sleeping_) {
    return;
  }
  sleeping_ = false;
  ++timerWakes_;
  const double now = nowSeconds();
  frame(now, sleptStep(now), true);
  // Only the callback came due (the board's clock, say): the loop sleeps again without a frame
  // in between.
  if (!sleepIfStill()) {
    emscripten_resume_main_loop();
  }
}

void WebBackend::wake() {
  if (!sleeping_) {
    return;
  }
  cancelWakeTimer();
  sleeping_ = false;
  const double now = nowSeconds();
  engine::Director* director = engine::Director::getInstance();
  // The time slept goes to the timed callbacks before the input is handled, so that what the
  // input starts begins from its first frame rather than up to a second into it, and a board the
  // input pauses has had the time it ran. What changed is drawn by the next frame.
  if (director->isAnimating()) {
    director->mainLoop(static_cast<float>(sinceFrame_ + sleptStep(now)));
  }
  sinceFrame_ = 0.0;
  lastTick_ = now;
  emscripten_resume_main_loop();
}

void WebBackend::cancelWakeTimer() {
  if (wakeTimer_ != 0) {
    emscripten_clear_timeout(wakeTimer_);
    wakeTimer_ = 0;
  }
}

void WebBackend::drawFrame() {
  engine::Director* director = engine::Director::getInstance();
  director->render(drawList_);
  // The first frame waits (under the loading screen) until the browser has decoded its pictures
  // away from the page's thread, rather than decoding a screen's worth of them in one long task.
  if (!renderer_.draw(drawList_, director->getWinSize(), canvasWidth_, canvasHeight_, framesShown_ == 0)) {
    redraw_ = true;
    return;
  }
  ++framesShown_;
  velmoraFrameShown((nowSeconds() - tickStart_) * 1000.0);
  redraw_ = false;
}

void WebBackend::fitCanvas() {
  double room[4] = {0.0, 0.0, 0.0, 0.0};
  velmoraViewArea(room);
  // Whole CSS pixels inside the room, so the canvas lies on the pixel grid.
  const int left = static_cast<int>(std::ceil(room[0]));
  const int top = static_cast<int>(std::ceil(room[1]));
  const engine::PixelRect area{left, top, static_cast<int>(std::floor(room[0] + room[2])) - left,
                               static_cast<int>(std::floor(room[1] + room[3])) - top};
  engine::PixelRect surface = engine::fitSurface(area);
  if (surface.isEmpty()) {
    engine::log("The page has no room for the game (%d x %d); drawing at 1280 x 768", area.width,
                area.height);
    surface = {0, 0, 1280, 768};
  }
  cssWidth_ = surface.width;
  cssHeight_ = surface.height;
  const CanvasBacking backing =
      canvasBackingFor(surface.width, surface.height, emscripten_get_device_pixel_ratio());
  if (backing.scaled) {
    engine::logOnce(
        "The canvas is drawn at %d x %d and stretched: the page's surface at its pixel ratio is more "
        "than a browser draws",
        backing.width, backing.height);
  }
  canvasWidth_ = backing.width;
  canvasHeight_ = backing.height;
  velmoraPlaceSurface(surface.x, surface.y, surface.width, surface.height, canvasWidth_, canvasHeight_,
                      area.y, area.height > area.width ? 1 : 0);
  if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
    view->setFrameSize({static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_)});
  }
  redraw_ = true;
}

engine::Vec2 WebBackend::toCanvasPixels(double cssX, double cssY) const {
  const double sx = cssWidth_ > 0.0 ? canvasWidth_ / cssWidth_ : 1.0;
  const double sy = cssHeight_ > 0.0 ? canvasHeight_ / cssHeight_ : 1.0;
  return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

EM_BOOL WebBackend::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
  WebBackend* backend = static_cast<WebBackend*>(self);
  if (event->hidden) {
    backend->enterBackground();
  } else {
    backend->enterForeground();
  }
  return EM_FALSE;
}

void WebBackend::enterBackground() {
  if (inBackground_) {
    return;
  }
  inBackground_ = true;
  // A hidden page runs no frames, asleep or not: the wake timer goes too.
  cancelWakeTimer();
  sleeping_ = false;
  app_->applicationDidEnterBackground();
  // A hidden page may be closed without another word: keep the settings now.
  if (engine::SettingsStore::getInstance().hasUnflushedChanges()) {
    engine::SettingsStore::getInstance().flush();
  }
  emscripten_pause_main_loop();
}

void WebBackend::enterForeground() {
  if (!inBackground_) {
    return;
  }
  inBackground_ = false;
  redraw_ = true;
  lastTick_ = nowSeconds();
  if (!stopped_ && !held_) {
    emscripten_resume_main_loop();
  }
  app_->applicationWillEnterForeground();
}

EM_BOOL WebBackend::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  WebBackend* backend = static_cast<WebBackend*>(self);
  engine::Director* director = engine::Director::getInstance();
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (!touch.isChanged) {
      continue;
    }
    // One finger is followed: the first one down, until it lifts.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !backend->fingerDown_) {
      backend->fingerDown_ = true;
      backend->finger_ = touch.identifier;
    } else if (!backend->fingerDown_ || touch.identifier != backend->finger_) {
      continue;
    }
    const engine::Vec2 at = backend->toCanvasPixels(touch.targetX, touch.targetY);
    backend->wake();
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        director->handleTouchBegan(kFingerTouchId, at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        director->handleTouchMoved(kFingerTouchId, at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        backend->fingerDown_ = false;
        director->handleTouchEnded(kFingerTouchId, at);
        break;
      default:
        backend->fingerDown_ = false;
        director->handleTouchCancelled(kFingerTouchId, at);
        break;
    }
  }
  // Handled: no emulated mouse events follow, and the browser waits for no double tap. A cancel
  // cannot be cancelled (the browser says so in the console if asked to).
  return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

EM_BOOL WebBackend::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  WebBackend* backend = static_cast<WebBackend*>(self);
  engine::Director* director = engine::Director::getInstance();
  const engine::Vec2 at = backend->toCanvasPixels(event->targetX, event->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button == 0 && !backend->mouseDown_) {
        backend->mouseDown_ = true;
        backend->wake();
        director->handleTouchBegan(kMouseTouchId, at);
      }
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (backend->mouseDown_) {
        backend->wake();
        director->handleTouchMoved(kMouseTouchId, at);
      }
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      if (backend->mouseDown_ && (type == EMSCRIPTEN_EVENT_MOUSELEAVE || event->button == 0)) {
        backend->mouseDown_ = false;
        backend->wake();
        director->handleTouchEnded(kMouseTouchId, at);
      }
      break;
    default:
      break;
  }
  return EM_TRUE;
}

}  // namespace web
