#include "backends/desktop/DesktopBackend.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "backends/desktop/RendererChoice.hpp"
#include "backends/desktop/SdlKeys.hpp"
#include "backends/desktop/WindowIcon.hpp"
#include "backends/desktop/WindowSizeLimit.hpp"
#include "backends/desktop/WithoutComposeTable.hpp"
#include "backends/sdl/SdlAudioEngine.hpp"
#include "backends/sdl/SdlDrawListRenderer.hpp"
#include "backends/sdl/SdlImageDecoder.hpp"
#include "backends/sdl/SdlMessageBox.hpp"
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

namespace desktop {
namespace {

// The title of a window whose game made no view of its own.
constexpr const char* kDefaultTitle = "Velmora";
// A frame step never advances the clock by more than this, so a stall (a dragged window, a slow
// disk) does not make animations jump.
constexpr double kMaxFrameStep = 0.1;
// The mouse and a finger are told apart by their touch ids.
constexpr int kMouseTouchId = 0;
constexpr int kFingerTouchId = 1;
constexpr std::uint64_t kForgetPicturesAfterFrames = 120;
// The longest sleep with nothing moving, even with nothing scheduled: a bound, not a tick.
constexpr double kLongestSleep = 1.0;
// Around the drawing surface: the page's and the loading screen's dark green.
constexpr SDL_Color kLetterbox{0x10, 0x24, 0x1c, 255};
// The smallest window whose surface keeps every button at least 24 px each way: the level
// select's mode buttons are 54 design units high (24 px needs a surface 342 high) and the board's
// buttons 58 units wide, squeezed to 46 (24 px needs 530 across); 342 high at 5:3 is 570 across.
constexpr int kMinimumWindowWidth = 570;
constexpr int kMinimumWindowHeight = 342;

double nowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

engine::PixelRect surfaceOf(int width, int height) {
  return engine::fitSurface({0, 0, width, height});
}

// The display's room for a window, or none when SDL cannot tell.
std::optional<SDL_Rect> usableBounds(int display) {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    return std::nullopt;
  }
  return bounds;
}

}  // namespace

DesktopBackend::DesktopBackend(DesktopOptions options)
    : options_(std::move(options)),
      windowedWidth_(options_.windowWidth),
      windowedHeight_(options_.windowHeight) {}

DesktopBackend::~DesktopBackend() {
  close();
}

int DesktopBackend::run(engine::Application& app) {
  if (!open()) {
    close();
    return 1;
  }
  engine::ImageDecoder::install(std::make_unique<sdl::SdlImageDecoder>());
  // A picture is decoded when it is first drawn, not when a screen names it, so that the window's
  // renderer can decode it at the size it is drawn at, and a picture that never shows costs nothing.
  engine::TextureCache::getInstance().setDefersPixels(true);
  auto audio = std::make_unique<sdl::SdlAudioEngine>();
  audio_ = audio.get();
  engine::AudioEngine::install(std::move(audio));
  engine::MessageBox::install(std::make_unique<sdl::SdlMessageBox>(window_));

  app.initGLContextAttrs();
  // The game lays itself out for the surface the window will have when it shows.
  int width = windowedWidth_;
  int height = windowedHeight_;
  SDL_DisplayMode desktop;
  if (options_.fullscreen && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0) {
    width = desktop.w;
    height = desktop.h;
  }
  const engine::PixelRect surface = surfaceOf(width, height);
  engine::GLView::setDefaultFrameSize(
      {static_cast<float>(surface.width), static_cast<float>(surface.height)});
  engine::Director::getInstance()->setReducedMotion(options_.reducedMotion);
  app.applicationDidFinishLaunching();

  engine::Director* director = engine::Director::getInstance();
  if (director->getOpenGLView() == nullptr) {
    director->setOpenGLView(std::make_unique<engine::GLView>(kDefaultTitle));
  }
  SDL_SetWindowTitle(window_, director->getOpenGLView()->getTitle().c_str());
  followWindowSize();
  SDL_ShowWindow(window_);

  loop(app);

  if (!engine::SettingsStore::getInstance().flush()) {
    engine::logWarning("The settings could not be saved on the way out");
  }
  engine::MessageBox::install(nullptr);
  audio_ = nullptr;
  engine::AudioEngine::install(nullptr);
  close();
  return 0;
}

bool DesktopBackend::open() {
  bool started = false;
  {
    const WithoutComposeTable keysOnly;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  if (!started) {
    engine::logError("Couldn't start the video system: %s", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  // Without a display SDL falls back to drivers that show nothing; a game nobody can see would run
  // for ever. Only when asked for by name (SDL_VIDEODRIVER) are they used.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    engine::logError("Couldn't open a window: no display (is DISPLAY or WAYLAND_DISPLAY set?)");
    return false;
  }
  // In full screen the size asked for is the window's size once F11 leaves full screen. It is
  // kept to what the screen has room for and to the smallest size the buttons allow.
  int minimumWidth = kMinimumWindowWidth;
  int minimumHeight = kMinimumWindowHeight;
  const bool tooSmall = options_.windowWidth < minimumWidth || options_.windowHeight < minimumHeight;
  int width = std::max(options_.windowWidth, minimumWidth);
  int height = std::max(options_.windowHeight, minimumHeight);
  bool tooLarge = false;
  if (const std::optional<SDL_Rect> room = usableBounds(0)) {
    tooLarge = width > room->w || height > room->h;
    minimumWidth = std::min(minimumWidth, room->w);
    minimumHeight = std::min(minimumHeight, room->h);
    width = std::clamp(width, minimumWidth, room->w);
    height = std::clamp(height, minimumHeight, room->h);
  }
  if (tooSmall || tooLarge) {
    const std::string smallness = "is smaller than the buttons allow (" +
                                  std::to_string(kMinimumWindowWidth) + " x " +
                                  std::to_string(kMinimumWindowHeight) + " at least)";
    const std::string why = tooSmall && tooLarge ? smallness + " and does not fit the screen"
                            : tooSmall           ? smallness
                                                 : std::string("does not fit the screen");
    engine::logWarning("A %d x %d window %s: opening it at %d x %d", options_.windowWidth,
                       options_.windowHeight, why.c_str(), width, height);
  }
  const SDL_Point shown{width, height};
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ =
      SDL_CreateWindow(kDefaultTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window_ == nullptr) {
    engine::logError("Couldn't open a %d x %d window: %s", width, height, SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, minimumWidth, minimumHeight);
  setWindowIcon(window_);
  renderer_ = makeWindowRenderer();
  if (renderer_ == nullptr) {
    return false;
  }
  const SDL_Point drawable = clampWindowSize(shown, SDL_GetWindowDisplayIndex(window_), renderer_);
  if (drawable.x != shown.x || drawable.y != shown.y) {
    engine::logWarning("A %d x %d window is more than this screen and renderer can show: opening %d x %d",
                       shown.x, shown.y, drawable.x, drawable.y);
    SDL_SetWindowSize(window_, drawable.x, drawable.y);
  }
  windowedWidth_ = drawable.x;
  windowedHeight_ = drawable.y;
  drawer_ = std::make_unique<sdl::SdlDrawListRenderer>(renderer_);
  drawer_->setLetterboxColour(kLetterbox);
  // The window's renderer lives as long as the game: its copy of each picture is the only one,
  // and a picture that has not shown for two seconds of drawing goes until it shows again.
  drawer_->setReleasesPictures(true);
  drawer_->setForgetsPicturesAfter(kForgetPicturesAfterFrames);
  // Nothing but the game draws into the window's surface, so a frame can start from the last one.
  drawer_->setDrawsChangesOnly(true);
  return true;
}

SDL_Renderer* DesktopBackend::makeWindowRenderer() {
  // Where the accelerated renderer is known not to be made, and why: it is not tried again.
  bool knownUnmade = false;
  std::string unmade;
  const RendererMaker make = [this, &knownUnmade, &unmade](bool inSoftware,
                                                           std::string& reason) -> SDL_Renderer* {
    if (!inSoftware && knownUnmade) {
      reason = unmade;
      return nullptr;
    }
    // Without the hint SDL would show the software renderer's frames through an OpenGL one.
    if (inSoftware) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Renderer* made =
        inSoftware ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE)
                   : SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (made == nullptr) {
      reason = SDL_GetError();
    }
    return made;
  };
  bool software = options_.renderer == RendererChoice::Software;
  std::string why = software ? "asked for with --renderer software" : "asked for with --renderer gpu";
  SDL_Renderer* renderer = nullptr;
  if (options_.renderer == RendererChoice::Auto) {
    // Direct rendering may still end in Mesa's software rasteriser (no GPU driver for this card, a
    // virtual machine): there OpenGL costs dozens of times the work of SDL's own software renderer.
    OpenGlProbeResult probe{OpenGlProbeResult::Kind::NoDirectRendering, ""};
    SDL_Renderer* madeHere = nullptr;
    if (glWouldBeSoftware(window_)) {
      if (glProbe_ != nullptr) {
        glProbe_->abandon();
      }
    } else if (glProbe_ != nullptr) {
      probe = readOpenGlProbe(glProbe_->wait());
    } else {
      std::string reason;
      madeHere = make(false, reason);
      probe = madeHere != nullptr
                  ? OpenGlProbeResult{OpenGlProbeResult::Kind::Drawn, glRendererName(madeHere)}
                  : OpenGlProbeResult{OpenGlProbeResult::Kind::Unmade, reason};
    }
    glProbe_.reset();
    if (probe.kind == OpenGlProbeResult::Kind::Failed) {
      engine::logWarning("Couldn't look at OpenGL here (%s): drawing with the software renderer",
                         probe.text.c_str());
    }
    const AutomaticChoice choice = chooseFromProbe(probe);
    software = choice.software;
    why = choice.why;
    knownUnmade = probe.kind == OpenGlProbeResult::Kind::Unmade;
    unmade = choice.unmade;
    if (madeHere != nullptr && software) {
      SDL_DestroyRenderer(madeHere);
    } else {
      renderer = madeHere;
    }
  }
  std::string failure;
  if (renderer == nullptr) {
    renderer = makeRenderer(software, make, failure);
  }
  if (renderer == nullptr) {
    engine::logError("Couldn't make a renderer: %s", failure.c_str());
    return nullptr;
  }
  SDL_RendererInfo made{};
  const bool madeSoftware =
      SDL_GetRendererInfo(renderer, &made) == 0 && (made.flags & SDL_RENDERER_SOFTWARE) != 0;
  const std::string drawnBy = madeSoftware ? std::string() : glRendererName(renderer);
  engine::log("Drawing with SDL's %s renderer \"%s\"%s%s (%s chosen: %s%s)",
              madeSoftware ? "software" : "accelerated", made.name != nullptr ? made.name : "",
              drawnBy.empty() ? "" : " on ", drawnBy.c_str(), software ? "software" : "accelerated",
              why.c_str(), madeSoftware == software ? "" : ", but it could not be made");
  return renderer;
}

void DesktopBackend::close() {
  drawer_.reset();
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
  }
}

void DesktopBackend::loop(engine::Application& app) {
  engine::Director* director = engine::Director::getInstance();
  double last = nowSeconds();
  double nextFrame = last;
  script_.start(last);
  if (endSignals_ != nullptr && endSignals_->enterLoop()) {
    quit_ = true;  // a signal came during the launch
  }
  while (!quit_) {
    // Sleep until an event comes or the next frame (or script step) is due; with the frame loop
    // stopped (in the background) only an event wakes us. With nothing moving, the next frame is
    // due when the next timed callback is (the board's one-second tick), not a frame from now.
    int timeout = -1;
    bool idle = false;
    if (director->isAnimating()) {
      double due = nextFrame;
      if (const double untilWork = director->secondsUntilNextWork(); untilWork > 0.0) {
        idle = true;
        due = std::max(nextFrame, last + std::min(untilWork, kLongestSleep));
      }
      timeout = std::max(0, static_cast<int>(std::ceil((due - nowSeconds()) * 1000.0)));
    }
    const double untilStep = script_.step(nowSeconds(), window_, framesDrawn_);
    redraw_ = redraw_ || script_.screenshotWanted();
    if (untilStep >= 0.0) {
      const int stepTimeout = static_cast<int>(std::ceil(untilStep * 1000.0));
      timeout = timeout < 0 ? stepTimeout : std::min(timeout, stepTimeout);
    }
    SDL_Event event;
    const bool got = timeout < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeout) != 0;
    double now = nowSeconds();
    if (idle) {
      // The time slept goes to the timed callbacks before any input is handled, so that what a
      // touch starts begins from its first frame rather than a second into it.
      director->mainLoop(static_cast<float>(now - last));
      last = now;
      nextFrame = std::max(nextFrame, now);
    }
    if (got) {
      handle(event, app);
      while (SDL_PollEvent(&event) != 0) {
        handle(event, app);
      }
    }

    now = nowSeconds();
    bool changed = false;
    if (director->isAnimating() && now >= nextFrame) {
      if (!idle || director->secondsUntilNextWork() == 0.0) {
        director->mainLoop(static_cast<float>(std::min(now - last, kMaxFrameStep)));
        last = now;
        const double interval = std::max(0.001, static_cast<double>(director->getAnimationInterval()));
        // A late frame is not made up for: the next one is due an interval from now.
        nextFrame = std::max(nextFrame + interval, now);
      }
      changed = director->takeNeedsRedraw();
    } else if (!director->isAnimating()) {
      last = now;  // coming back from a stop must not count the time away
      nextFrame = now;
    }
    if ((changed || redraw_) && !inBackground_) {
      drawFrame();
    }
    if (director->isEndRequested()) {
      quit_ = true;
    }
    // A still board with no music wakes once a second: silence no longer keeps the sound thread busy.
    audio_->closeDeviceIfSilent();
  }
  if (endSignals_ != nullptr) {
    endSignals_->leaveLoop();
  }
}

void DesktopBackend::handle(const SDL_Event& event, engine::Application& app) {
  engine::Director* director = engine::Director::getInstance();
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != SDL_GetWindowID(window_)) {
        break;  // left over from a window that is gone
      }
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          followWindowSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          enterBackground(app);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          enterForeground(app);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
        toggleFullscreen();
      } else if (isQuitChord(event.key)) {
        quit_ = true;  // as closing the window: the settings are flushed on the way out
      } else if (const std::optional<engine::KeyCode> key = gameKeyOf(event.key)) {
        director->handleKeyPressed(*key);
      }
      break;
    case SDL_KEYUP:
      // Escape is the back key (and a phone's back key arrives as AC Back).
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
        director->handleKeyReleased(engine::KeyCode::Back);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as fingers; their mouse copies are dropped.
      // A press on the letterbox touches nothing.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && !mouseDown_ &&
          onSurface(event.button.x, event.button.y)) {
        mouseDown_ = true;
        director->handleTouchBegan(kMouseTouchId, surfacePoint(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
        director->handleTouchMoved(kMouseTouchId, surfacePoint(event.motion.x, event.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
        mouseDown_ = false;
        director->handleTouchEnded(kMouseTouchId, surfacePoint(event.button.x, event.button.y));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(window_, &width, &height);
      const float x = event.tfinger.x * static_cast<float>(width);
      const float y = event.tfinger.y * static_cast<float>(height);
      // One finger is followed: the first one down on the surface, until it lifts.
      if (event.type == SDL_FINGERDOWN && !fingerDown_ && onSurface(x, y)) {
        fingerDown_ = true;
        finger_ = event.tfinger.fingerId;
      } else if (!fingerDown_ || event.tfinger.fingerId != finger_) {
        break;
      }
      const engine::Vec2 at = surfacePoint(x, y);
      if (event.type == SDL_FINGERDOWN) {
        director->handleTouchBegan(kFingerTouchId, at);
      } else if (event.type == SDL_FINGERMOTION) {
        director->handleTouchMoved(kFingerTouchId, at);
      } else {
        fingerDown_ = false;
        director->handleTouchEnded(kFingerTouchId, at);
      }
      break;
    }
    default:
      break;
  }
}

void DesktopBackend::drawFrame() {
  engine::Director* director = engine::Director::getInstance();
  director->render(drawList_);
  if (redraw_) {
    drawer_->invalidate();  // the window was exposed, resized or shown again
  }
  // The surface is kept in window points; the output may have more pixels (a HiDPI screen).
  int windowWidth = 0;
  int windowHeight = 0;
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  const double sx = windowWidth > 0 ? static_cast<double>(outWidth) / windowWidth : 1.0;
  const double sy = windowHeight > 0 ? static_cast<double>(outHeight) / windowHeight : 1.0;
  const auto pixels = [](int points, double scale) { return static_cast<int>(std::lround(points * scale)); };
  const SDL_Rect surface{pixels(surface_.x, sx), pixels(surface_.y, sy), pixels(surface_.width, sx),
                         pixels(surface_.height, sy)};
  drawer_->draw(drawList_, director->getWinSize(), surface);
  ++framesDrawn_;
  if (observer_) {
    observer_(renderer_, framesDrawn_);
  }
  if (script_.screenshotWanted()) {
    script_.saveScreenshot(renderer_);
  }
  drawer_->present();
  redraw_ = false;
  if (startup_.frameShown(framesDrawn_)) {
    quit_ = true;
  }
  if (afterFrameShown_ && !quit_) {
    const std::function<void()> show = std::move(afterFrameShown_);
    afterFrameShown_ = nullptr;
    show();
  }
}

void DesktopBackend::showOnceAFrameIsShown(std::function<void()> show) {
  if (framesDrawn_ > 0) {
    show();
  } else {
    afterFrameShown_ = std::move(show);
  }
}

void DesktopBackend::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  }
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::logWarning("Couldn't switch full screen: %s", SDL_GetError());
  } else if (full) {
    // Not every window manager (or none, as under Xvfb) gives the old size back by itself.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  }
  followWindowSize();
}

void DesktopBackend::followWindowSize() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // A window manager keeps a window to the screen; without one (a bare X server) it can outgrow it.
  if (const std::optional<SDL_Rect> room = usableBounds(SDL_GetWindowDisplayIndex(window_));
      room && (width > room->w || height > room->h) &&
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    width = std::min(width, room->w);
    height = std::min(height, room->h);
    SDL_SetWindowSize(window_, width, height);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_SetWindowPosition(window_, std::clamp(x, room->x, room->x + room->w - width),
                          std::clamp(y, room->y, room->y + room->h - height));
  }
  surface_ = surfaceOf(width, height);
  // A minimised window has no surface; the view keeps its last size until it has one again.
  if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView(); view && !surface_.isEmpty()) {
    view->setFrameSize({static_cast<float>(surface_.width), static_cast<float>(surface_.height)});
  }
  redraw_ = true;
}

bool DesktopBackend::onSurface(float x, float y) const {
  return surface_.contains(x, y);
}

engine::Vec2 DesktopBackend::surfacePoint(float x, float y) const {
  return {x - static_cast<float>(surface_.x), y - static_cast<float>(surface_.y)};
}

void DesktopBackend::enterBackground(engine::Application& app) {
  if (inBackground_) {
    return;
  }
  inBackground_ = true;
  app.applicationDidEnterBackground();
}

void DesktopBackend::enterForeground(engine::Application& app) {
  if (!inBackground_) {
    return;
  }
  inBackground_ = false;
  redraw_ = true;
  app.applicationWillEnterForeground();
}

}  // namespace desktop
