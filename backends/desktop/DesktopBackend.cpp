#include "backends/desktop/DesktopBackend.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/desktop/RendererChoice.hpp"
#include "backends/desktop/SdlKeys.hpp"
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

double nowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

engine::Vec2 point(int x, int y) {
  return {static_cast<float>(x), static_cast<float>(y)};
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
  engine::AudioEngine::install(std::make_unique<sdl::SdlAudioEngine>());
  engine::MessageBox::install(std::make_unique<sdl::SdlMessageBox>(window_));

  app.initGLContextAttrs();
  // The game lays itself out for the size the window will have when it shows.
  int width = options_.windowWidth;
  int height = options_.windowHeight;
  SDL_DisplayMode desktop;
  if (options_.fullscreen && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0) {
    width = desktop.w;
    height = desktop.h;
  }
  engine::GLView::setDefaultFrameSize({static_cast<float>(width), static_cast<float>(height)});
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
    engine::log("The settings could not be saved on the way out");
  }
  engine::MessageBox::install(nullptr);
  engine::AudioEngine::install(nullptr);
  close();
  return 0;
}

bool DesktopBackend::open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::log("Couldn't start the video system: %s", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  // Without a display SDL falls back to drivers that show nothing; a game nobody can see would run
  // for ever. Only when asked for by name (SDL_VIDEODRIVER) are they used.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    engine::log("Couldn't open a window: no display (is DISPLAY or WAYLAND_DISPLAY set?)");
    return false;
  }
  // In full screen the size asked for is the window's size once F11 leaves full screen.
  const int width = options_.windowWidth;
  const int height = options_.windowHeight;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ =
      SDL_CreateWindow(kDefaultTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window_ == nullptr) {
    engine::log("Couldn't open a %d x %d window: %s", width, height, SDL_GetError());
    return false;
  }
  bool software = options_.renderer == RendererChoice::Software;
  if (options_.renderer == RendererChoice::Auto && glWouldBeSoftware(window_)) {
    engine::log("The display has no direct rendering: drawing with SDL's software renderer");
    software = true;
  }
  if (!software) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
      engine::log("No accelerated renderer (%s), drawing in software", SDL_GetError());
    }
  }
  if (renderer_ == nullptr) {
    // Without this SDL would show the software renderer's frames through an OpenGL one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) {
    engine::log("Couldn't make a renderer: %s", SDL_GetError());
    return false;
  }
  drawer_ = std::make_unique<sdl::SdlDrawListRenderer>(renderer_);
  // The window's renderer lives as long as the game: its copy of each picture is the only one,
  // and a picture that has not shown for two seconds of drawing goes until it shows again.
  drawer_->setReleasesPictures(true);
  drawer_->setForgetsPicturesAfter(kForgetPicturesAfterFrames);
  return true;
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
  while (!quit_) {
    // Sleep until an event comes or the next frame (or script step) is due; with the frame loop
    // stopped (in the background) only an event wakes us.
    int timeout = -1;
    if (director->isAnimating()) {
      timeout = std::max(0, static_cast<int>(std::ceil((nextFrame - nowSeconds()) * 1000.0)));
    }
    const double untilStep = script_.step(nowSeconds(), window_);
    redraw_ = redraw_ || script_.screenshotWanted();
    if (untilStep >= 0.0) {
      const int stepTimeout = static_cast<int>(std::ceil(untilStep * 1000.0));
      timeout = timeout < 0 ? stepTimeout : std::min(timeout, stepTimeout);
    }
    SDL_Event event;
    const bool got = timeout < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeout) != 0;
    if (got) {
      handle(event, app);
      while (SDL_PollEvent(&event) != 0) {
        handle(event, app);
      }
    }

    const double now = nowSeconds();
    bool changed = false;
    if (director->isAnimating() && now >= nextFrame) {
      director->mainLoop(static_cast<float>(std::min(now - last, kMaxFrameStep)));
      last = now;
      const double interval = std::max(0.001, static_cast<double>(director->getAnimationInterval()));
      // A late frame is not made up for: the next one is due an interval from now.
      nextFrame = std::max(nextFrame + interval, now);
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
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && !mouseDown_) {
        mouseDown_ = true;
        director->handleTouchBegan(kMouseTouchId, point(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
        director->handleTouchMoved(kMouseTouchId, point(event.motion.x, event.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
        mouseDown_ = false;
        director->handleTouchEnded(kMouseTouchId, point(event.button.x, event.button.y));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // One finger is followed: the first one down, until it lifts.
      if (event.type == SDL_FINGERDOWN && !fingerDown_) {
        fingerDown_ = true;
        finger_ = event.tfinger.fingerId;
      } else if (!fingerDown_ || event.tfinger.fingerId != finger_) {
        break;
      }
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(window_, &width, &height);
      const engine::Vec2 at{event.tfinger.x * static_cast<float>(width),
                            event.tfinger.y * static_cast<float>(height)};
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
  drawer_->draw(drawList_, director->getWinSize());
  ++framesDrawn_;
  if (observer_) {
    observer_(renderer_, framesDrawn_);
  }
  if (script_.screenshotWanted()) {
    script_.saveScreenshot(renderer_);
  }
  SDL_RenderPresent(renderer_);
  redraw_ = false;
  if (startup_.frameShown(framesDrawn_)) {
    quit_ = true;
  }
}

void DesktopBackend::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  }
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::log("Couldn't switch full screen: %s", SDL_GetError());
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
  if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
    view->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
  }
  redraw_ = true;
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
