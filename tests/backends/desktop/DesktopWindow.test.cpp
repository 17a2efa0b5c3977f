/*
 * Runs small applications through the desktop backend in an SDL window and checks what is drawn,
 * how input arrives, and how the window resizes, changes mode and closes. Each test sets up a
 * frame observer or an input script first, then calls run(), which blocks until the window is
 * closed or the director ends. Inside the observer, pixels are read and SDL events are queued; the
 * backend's loop hands those on to the app, which logs them in design coordinates. Expectations
 * follow after run(), on locals the observer filled by reference, the app's log and the stored
 * settings.
 */
#include "backends/desktop/DesktopBackend.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuitGuard.hpp"
#include "XvfbEnvironment.hpp"
#include "backends/desktop/ColourPanel.hpp"
#include "backends/desktop/InputScript.hpp"
#include "engine/Application.hpp"
#include "engine/Director.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/MemorySettingsBackend.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "game/ProcessState.hpp"

namespace {

// A game that shows a green left half and a grey right half on a 1024 x 768 design area, keeps
// every touch it is given and every background/foreground call.
class WindowTestApp final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(std::make_unique<engine::GLView>("Window test"));
    // Copied at launch, before the design size is set, so that later resizes of the window leave
    // it alone and tests can compare it with the frame size the view has afterwards.
    launchFrameSize = director->getOpenGLView()->getFrameSize();
    director->getOpenGLView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    engine::Scene* scene = engine::Scene::create();
    // Positions are the panels' centres: 512 wide around x 256 covers 0..512, and around x 768
    // covers 512..1024, so the two colours meet at design x 512.
    desktop::ColourPanel* left = desktop::ColourPanel::create({512, 768}, 0, 180, 0);
    left->setPosition(256, 384);
    scene->addChild(left);
    desktop::ColourPanel* right = desktop::ColourPanel::create({512, 768}, 90, 90, 90);
    right->setPosition(768, 384);
    scene->addChild(right);
    // A picture made in memory, drawn through the window's renderer: a red top half over a
    // yellow bottom half, at half opacity over the grey.
    engine::Image image;
    image.width = 4;
    image.height = 4;
    // Rows go in from the top, four bytes a pixel. Only green differs between the halves (0 or
    // 255), so a picture drawn upside down shows up in the green channel while red stays the same.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const std::uint8_t g = y < 2 ? 0 : 255;
        image.pixels.insert(image.pixels.end(), {255, g, 0, 255});
      }
    }
    // Has to come before Sprite::create, which is given the same key and finds the picture in the
    // cache; there is no file of that name to load.
    engine::TextureCache::getInstance().addImage("window-test-picture", std::move(image));
    engine::Sprite* picture = engine::Sprite::create("window-test-picture");
    picture->setPosition(768, 384);
    picture->setScale(50.0f);  // 200 x 200 design units: x 668..868, y 284..484
    picture->setOpacity(128);
    scene->addChild(picture, 1);
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    // The three callbacks hold a plain pointer to this app, so it has to outlive the run that
    // delivers touches. The tests keep it on the stack around run().
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
      events.push_back("began " + where(touch));
      return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
      events.push_back("moved " + where(touch));
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
      events.push_back("ended " + where(touch));
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), scene);
    director->runWithScene(scene);
    // Written but not flushed here. Tests look for this value in the backend's text after run(),
    // which shows that closing the window stored it.
    engine::SettingsStore::getInstance().setIntegerForKey("TotaleCoins", 321);
    return true;
  }
  // Stops the director's animation, which applicationWillEnterForeground starts again. The two
  // have to stay a pair, or the game would remain stopped after the window is restored.
  void applicationDidEnterBackground() override {
    events.push_back("background");
    engine::Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    events.push_back("foreground");
    engine::Director::getInstance()->startAnimation();
  }

  // Logs a touch in whole design units with the origin at the bottom left. The cast drops the
  // fraction: a touch at 511.4 is logged as 511, so expected strings have to be rounded down, not
  // to the nearest.
  static std::string where(const engine::Touch* touch) {
    return std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
           std::to_string(static_cast<int>(touch->getLocation().y));
  }

  engine::Size launchFrameSize;
  std::vector<std::string> events;
};

// Only queues the event. SDL hands events out in the order they were pushed, so input queued
// before the quit is still handled before the window closes.
void pushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void pushWindowEvent(SDL_Renderer* renderer, Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(SDL_RenderGetWindow(renderer));
  event.window.event = what;
  SDL_PushEvent(&event);
}

// A motion event carries a mask of held buttons, a button event names the one that changed. The
// mask says left for every motion, even one sent after the release, so the mask can't be what
// tells a drag from a plain move in these tests.
void pushMouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

// All fingers share touch device 1 and differ only in their finger id. Positions are fractions of
// the window: on 1280 x 768, (0.5, 0.25) is pixel (640, 192).
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;  // 0..1 across the window
  event.tfinger.y = y;
  SDL_PushEvent(&event);
}

// Sends the key press alone, with no release after it, which is enough for F11. Escape is tested
// with a key-up event built in its own test.
void pushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

struct Rgb {
  int r, g, b;
};

// Reads one pixel in output coordinates, origin top left, and drops the alpha. RGBA32 fixes the
// byte order on every platform. The buffer starts at zero, so a read that writes nothing comes
// back as black, which none of the expected colours is.
Rgb readPixel(SDL_Renderer* renderer, int x, int y) {
  Uint8 pixel[4] = {};
  const SDL_Rect rect{x, y, 1, 1};
  SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, pixel, 4);
  return {pixel[0], pixel[1], pixel[2]};
}

::testing::Environment* const kXvfbEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XvfbEnvironment::requireServer();
    // A skip or a fatal failure inside requireServer() leaves only that helper, so it has to be
    // checked here before the rest of the setup goes on.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    resetProcessState();
    engine::resetLog();
    auto memory = std::make_unique<engine::MemorySettingsBackend>();
    // The pointer is taken before the move, because the store owns the backend from then on. It is
    // valid only as long as the store keeps that backend.
    settings = memory.get();
    engine::SettingsStore::install(std::move(memory));
    // Built last, so the 20 seconds start once everything is ready. It ends a run that would
    // otherwise never return; tests that must close by themselves ask fired() to tell the two
    // apart.
    guard.emplace(std::chrono::seconds(20));
  }

  void TearDown() override {
    // The guard goes first, so it can't act while the shared state is being reset. GoogleTest
    // calls TearDown after a skipped SetUp too; the optional is then empty and this does nothing.
    guard.reset();
    resetProcessState();
  }

  // What the settings store keeps, to see what a flush stored.
  engine::MemorySettingsBackend* settings = nullptr;
  std::optional<QuitGuard> guard;
};

// Each renderer draws the same frame.
class DesktopRendererTest : public DesktopWindowTest,
                            public ::testing::WithParamInterface<desktop::RendererChoice> {};

TEST_P(DesktopRendererTest, OpensDrawsAFrameAndClosesWithTheSettingsFlushed) {
  WindowTestApp app;
  desktop::DesktopOptions options;
  options.renderer = GetParam();
  desktop::DesktopBackend backend(options);
  bool software = false;
  std::string title;
  Rgb left{}, right{}, pictureTop{}, pictureBottom{};
  int width = 0, height = 0;
  backend.setFrameObserver([&](SDL_Renderer* renderer, std::uint64_t frame) {
    // One frame is enough: the samples are taken and the quit queued once, and further frames
    // drawn before the loop ends leave them untouched.
    if (frame != 1) {
      return;
    }
    title = SDL_GetWindowTitle(SDL_RenderGetWindow(renderer));
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    // The surface fills a 1280 x 768 window, so design x is window x * 0.8: 100 becomes 80, in the
    // green half, and 1200 becomes 960, in the grey half and clear of the picture.
    left = readPixel(renderer, 100, 400);
    right = readPixel(renderer, 1200, 400);
    // Design (768, 434) and (768, 334) on a 1280 x 768 window: x * 1.25, y flipped.
    pictureTop = readPixel(renderer, 960, 334);
    pictureBottom = readPixel(renderer, 960, 434);
    pushQuit();  // what closing the window sends
  });

  EXPECT_EQ(backend.run(app), 0);
  EXPECT_GE(backend.framesDrawn(), 1u);
  // Only the software choice is checked. A display without direct rendering can end up with the
  // software renderer for the other choice as well, so nothing is asked of it here.
  if (GetParam() == desktop::RendererChoice::Software) {
    EXPECT_TRUE(software) << "--renderer software draws with SDL's software renderer";
  }
  EXPECT_EQ(title, "Window test") << "the window takes the title of the game's view";
  EXPECT_EQ(app.launchFrameSize, (engine::Size{1280, 768})) << "the game launches on the default window size";
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(left.g, 180) << "left half green";
  EXPECT_EQ(right.r, 90) << "right half grey";
  // Half red over grey: 255 * 0.5 + 90 * 0.5; half yellow has green as well.
  EXPECT_NEAR(pictureTop.r, 173, 3);
  // Red has no green of its own, so only the grey below adds to it: 0 * 0.5 + 90 * 0.5 = 45.
  // Yellow gives 255 * 0.5 + 90 * 0.5, about 173.
  EXPECT_NEAR(pictureTop.g, 45, 3) << "the picture's top row is at the top";
  EXPECT_NEAR(pictureBottom.g, 173, 3);
  EXPECT_NE(settings->text().find("i TotaleCoins 321"), std::string::npos)
      << "settings flushed on close, stored: " << settings->text();
}

INSTANTIATE_TEST_SUITE_P(Renderers, DesktopRendererTest,
                         ::testing::Values(desktop::RendererChoice::Gpu, desktop::RendererChoice::Software),
                         [](const ::testing::TestParamInfo<desktop::RendererChoice>& info) {
                           return info.param == desktop::RendererChoice::Gpu ? "Gpu" : "Software";
                         });

TEST_F(DesktopWindowTest, OnADisplayWithoutDirectRenderingTheChoiceIsSoftware) {
  WindowTestApp app;
  desktop::DesktopBackend backend(desktop::DesktopOptions{});
  bool software = false;
  backend.setFrameObserver([&](SDL_Renderer* renderer, std::uint64_t) {
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    pushQuit();
  });
  EXPECT_EQ(backend.run(app), 0);
  EXPECT_TRUE(software) << "Xvfb offers neither DRI3 nor DRI2: OpenGL would be drawn in software anyway";
}

TEST_F(DesktopWindowTest, AScriptTapsLikeTheMouseWaitsAndCloses) {
  WindowTestApp app;
  desktop::DesktopBackend backend(desktop::DesktopOptions{});
  std::string error;
  // Script taps are in window pixels: 640,192 becomes 640 * 0.8 = 512 and 768 - 192 = 576 in the
  // design area; 320,576 becomes 256,192. The waits add up to the 300 ms checked below.
  auto steps = desktop::parseInputScript("wait 0.2\ntap 640 192\nwait 0.1\ntap 320 576\nquit\n", error);
  // Has to be an ASSERT: the steps are dereferenced next, and a script that failed to parse leaves
  // none.
  ASSERT_TRUE(steps) << error;
  backend.playScript(std::move(*steps));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(backend.run(app), 0);
  EXPECT_FALSE(guard->fired()) << "the script's quit closes the window, not the test's guard";
  // Only a lower bound, since the time measured also covers opening the window and launching the
  // game.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300))
      << "the waits were kept";
  const std::vector<std::string> expected = {"began 512,576", "ended 512,576", "began 256,192",
                                             "ended 256,192"};
  EXPECT_EQ(app.events, expected);
  EXPECT_NE(settings->text().find("i TotaleCoins 321"), std::string::npos)
      << "closed as the window's button does";
}

TEST_F(DesktopWindowTest, TheSurfaceIsLetterboxedAndFollowsTheWindow) {
  WindowTestApp app;
  desktop::DesktopOptions options;
  options.windowWidth = 800;
  options.windowHeight = 600;
  desktop::DesktopBackend backend(options);
  engine::Size resized;
  Rgb band{}, left{}, right{};
  int minimumWidth = 0, minimumHeight = 0;
  backend.setFrameObserver([&](SDL_Renderer* renderer, std::uint64_t frame) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (frame == 1) {
      SDL_GetWindowMinimumSize(window, &minimumWidth, &minimumHeight);
      // The new size takes effect some frames later, so the observer goes on by the view's frame
      // size and not by a frame number. The minimum size is read before this call, while the
      // window is still as it opened.
      SDL_SetWindowSize(window, 1000, 500);
      return;
    }
    const engine::Size size = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    if (size == engine::Size{915, 500}) {
      // 915 x 500 centred: bands of 42 px at the sides.
      resized = size;
      band = readPixel(renderer, 20, 250);
      left = readPixel(renderer, 42 + 450, 250);   // design x 504: still green
      right = readPixel(renderer, 42 + 470, 250);  // design x 526: grey
      pushMouse(SDL_MOUSEBUTTONDOWN, 20, 250);     // on the band: touches nothing
      pushMouse(SDL_MOUSEBUTTONUP, 20, 250);
      // The surface's middle, a quarter of the way down: 915 / 2 is 457 in whole pixels, 457 *
      // 1024 / 915 = 511.4, logged as 511, and 125 of 500 is 192 design units from the top, so y
      // is 576.
      pushMouse(SDL_MOUSEBUTTONDOWN, 42 + 915 / 2, 125);
      pushMouse(SDL_MOUSEBUTTONUP, 42 + 915 / 2, 125);
      pushQuit();
    }
  });
  EXPECT_EQ(backend.run(app), 0);
  EXPECT_EQ(app.launchFrameSize, (engine::Size{800, 526}))
      << "an 800 x 600 window launches the game on its widest landscape surface";
  EXPECT_EQ(resized, (engine::Size{915, 500})) << "the view's frame follows the window's surface";
  EXPECT_EQ(band.r, 0x10) << "the letterbox is the game's dark green";
  EXPECT_EQ(band.g, 0x24);
  EXPECT_EQ(left.g, 180);
  EXPECT_EQ(right.r, 90);
  const std::vector<std::string> expected = {"began 511,576", "ended 511,576"};
  EXPECT_EQ(app.events, expected) << "the press on the letterbox went nowhere";
  EXPECT_EQ(minimumWidth, 570) << "the smallest window keeps every button 24 px or more";
  EXPECT_EQ(minimumHeight, 342);
}

// Both sides asked for are below the minimum, so both are raised. 570 x 342 has the 5:3 shape of
// 1280 x 768, and the surface fills it without bands, which is why the launch size equals the
// window's.
TEST_F(DesktopWindowTest, AWindowSmallerThanTheButtonsAllowOpensAtTheSmallestSize) {
  WindowTestApp app;
  desktop::DesktopOptions options;
  options.windowWidth = 300;
  options.windowHeight = 200;
  desktop::DesktopBackend backend(options);
  int width = 0, height = 0;
  backend.setFrameObserver([&](SDL_Renderer* renderer, std::uint64_t) {
    SDL_GetWindowSize(SDL_RenderGetWindow(renderer), &width, &height);
    pushQuit();
  });
  EXPECT_EQ(backend.run(app), 0);
  EXPECT_EQ(width, 570);
  EXPECT_EQ(height, 342);
  EXPECT_EQ(app.launchFrameSize, (engine::Size{570, 342}));
}

TEST_F(DesktopWindowTest, MouseButtonIsATouchAndMinimisingIsTheBackground) {
  WindowTestApp app;
  desktop::DesktopBackend backend(desktop::DesktopOptions{});
  // All events are queued in the first frame, so the test doesn't depend on another frame being
  // drawn while the window is minimised.
  backend.setFrameObserver([&](SDL_Renderer* renderer, std::uint64_t frame) {
    if (frame != 1) {
      return;
    }
    // Window pixels (origin top left) on a 1280 x 768 window showing a 1024 x 768 design area.
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 192);
    pushMouse(SDL_MOUSEMOTION, 320, 192);
    pushMouse(SDL_MOUSEBUTTONUP, 320, 576);
    pushMouse(SDL_MOUSEMOTION, 0, 0);  // no button held: no touch
    pushWindowEvent(renderer, SDL_WINDOWEVENT_MINIMIZED);
    // Minimising and hiding both mean the game is out of sight; the expected list has a single
    // "background" for the two, so the second must not be reported again.
    pushWindowEvent(renderer, SDL_WINDOWEVENT_HIDDEN);
    pushWindowEvent(renderer, SDL_WINDOWEVENT_RESTORED);
    pushQuit();
  });
  EXPECT_EQ(backend.run(app), 0);
  const std::vector<std::string> expected = {"began 512,576", "moved 256,576", "ended 256,192", "background",
                                             "foreground"};
  EXPECT_EQ(app.events, expected);
}

TEST_F(DesktopWindowTest, OneFingerIsATouchAndItsMouseCopyIsDropped) {
  WindowTestApp app;
  desktop::DesktopBackend backend(desktop::DesktopOptions{});
  backend.setFrameObserver([&](SDL_Renderer*, std::uint64_t frame) {
    if (frame != 1) {
      return;
    }
    pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is not followed
    // The copy's position is left at 0,0, so if it got through it would add a touch at the
    // window's top left corner to the log.
    SDL_Event copy{};                           // what SDL makes of a touch for mouse-only programs
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&copy);
    pushFinger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.25f);
    // The second finger lifts while the first is still down. This must not end the followed touch,
    // whose "ended" has to come from finger 7 at 256,192.
    pushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    pushFinger(SDL_FINGERUP, 7, 0.25f, 0.75f);
    pushQuit();
  });
  EXPECT_EQ(backend.run(app), 0);
  const std::vector<std::string> expected = {"began 512,576", "moved 256,576", "ended 256,192"};
  EXPECT_EQ(app.events, expected);
}

TEST_F(DesktopWindowTest, FullScreenFromTheCommandLineAndWithF11) {
  WindowTestApp app;
  desktop::DesktopOptions options;
  options.fullscreen = true;
  desktop::DesktopBackend backend(options);
  // Full screen (the whole 1280 x 800 Xvfb screen), F11 to the window size asked for, F11 again.
  const std::vector<engine::Size> steps = {{1280, 800}, {1280, 768}, {1280, 800}};
  std::size_t reached = 0;
  backend.setFrameObserver([&](SDL_Renderer*, std::uint64_t) {
    const engine::Size size = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    // A mode change can take several frames, so each F11 is sent only once the size before it has
    // been seen: 1280 x 800 makes reached 1, 1280 x 768 makes it 2, 1280 x 800 again makes it 3
    // and quits. The bound is tested first because frames may still come after the last step.
    if (reached < steps.size() && size == steps[reached]) {
      ++reached;
      if (reached < steps.size()) {
        pushKey(SDLK_F11);
      } else {
        pushQuit();
      }
    }
  });
  EXPECT_EQ(backend.run(app), 0);
  EXPECT_EQ(app.launchFrameSize, (engine::Size{1280, 800})) << "the game launches on the full-screen size";
  EXPECT_EQ(reached, steps.size()) << "the frame went through full screen, the window and full screen again";
}

// A screen that ends the application on the back key, as the title screen does.
class BackKeyScreen final : public engine::Layer {
 public:
  void onKeyReleased(engine::KeyCode key) override {
    heard.push_back(key);
    // Ends the run through the director, with no quit event, so run() also has to return when the
    // game itself decides to stop.
    engine::Director::getInstance()->end();
  }
  std::vector<engine::KeyCode> heard;
};

class BackKeyApp final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    engine::Director* director = engine::Director::getInstance();
    // Keeps a view that is already set and makes one only when there is none, unlike
    // WindowTestApp, which always sets its own.
    if (director->getOpenGLView() == nullptr) {
      director->setOpenGLView(std::make_unique<engine::GLView>("back key"));
    }
    director->getOpenGLView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    engine::Scene* scene = engine::Scene::create();
    // The app keeps only a plain pointer; the screen belongs to the scene it is added to and is
    // valid no longer than that.
    screen = engine::createNode<BackKeyScreen>();
    scene->addChild(screen);
    director->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  BackKeyScreen* screen = nullptr;
};

// Only the release of Escape is sent, and no quit is queued. The run can then end in time only if
// the key reaches BackKeyScreen, and the guard is asked afterwards so that a run it cut short
// doesn't pass.
TEST_F(DesktopWindowTest, EscapeComesUpAsTheBackKeyToTheRunningScreen) {
  BackKeyApp app;
  desktop::DesktopBackend backend(desktop::DesktopOptions{});
  backend.setFrameObserver([&](SDL_Renderer*, std::uint64_t frame) {
    if (frame == 1) {
      SDL_Event event{};
      event.type = SDL_KEYUP;
      event.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&event);
    }
  });
  EXPECT_EQ(backend.run(app), 0);
  EXPECT_FALSE(guard->fired()) << "the screen ended the application, not the test's guard";
}

}  // namespace
