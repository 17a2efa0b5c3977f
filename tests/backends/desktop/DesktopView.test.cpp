// The real game in the desktop window under a private X server, on windows of every shape: at the
// start and after live resizes, the drawing surface keeps the pictures' shape, lies wholly on the
// screen with the letterbox around it, and a click at each heads-up button's centre lands on it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuitGuard.hpp"
#include "XvfbEnvironment.hpp"
#include "app/PlayerState.hpp"
#include "backends/desktop/DesktopBackend.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/MemorySettingsBackend.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "engine/SurfaceFit.hpp"
#include "game/AppEntry.hpp"
#include "game/GameApp.hpp"
#include "game/LevelStart.hpp"
#include "game/ProcessState.hpp"
#include "platform/DesktopServices.hpp"
#include "screens/HintPopup.hpp"

namespace {

// Larger than every window asked for but the huge one, so those open at their own size.
constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1440;
// What the window shows around the surface.
constexpr int kLetterboxR = 0x10, kLetterboxG = 0x24, kLetterboxB = 0x1c;

::testing::Environment* const kXvfbEnvironment = ::testing::AddGlobalTestEnvironment(
    new XvfbEnvironment(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"));

struct Shape {
  int width;
  int height;
};

std::string name(Shape shape) {
  return std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

// What one shape of the window showed.
struct Seen {
  Shape window{};
  engine::PixelRect surface;
  bool onScreen = false;
  bool letterboxDrawn = true;
  bool cornersDrawn = true;
  std::vector<std::string> missedButtons;
};

PlayAreaScene* runningBoard() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) {
    return nullptr;
  }
  for (engine::Node* child : scene->getChildren()) {
    if (auto* board = dynamic_cast<PlayAreaScene*>(child)) {
      return board;
    }
  }
  return nullptr;
}

bool isLetterbox(SDL_Renderer* renderer, int x, int y) {
  Uint8 pixel[4] = {};
  const SDL_Rect rect{x, y, 1, 1};
  SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, pixel, 4);
  return std::abs(pixel[0] - kLetterboxR) <= 2 && std::abs(pixel[1] - kLetterboxG) <= 2 &&
         std::abs(pixel[2] - kLetterboxB) <= 2;
}

const engine::GLView* view() {
  return engine::Director::getInstance()->getOpenGLView();
}

// The window point of a button's centre: through every transform above it to the surface, whose
// size the view's frame has, and from there to the window the surface is centred in.
engine::Vec2 windowPoint(const engine::Node* button, SDL_Window* window) {
  const engine::Rect box = button->getBoundingBox();
  const engine::Vec2 centre = button->getParent()->getNodeToWorldTransform().apply(
      {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
  const engine::Vec2 inSurface = view()->convertToView(centre);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const engine::Size frame = view()->getFrameSize();
  return {inSurface.x + static_cast<float>((width - static_cast<int>(frame.width)) / 2),
          inSurface.y + static_cast<float>((height - static_cast<int>(frame.height)) / 2)};
}

void pushClick(SDL_Window* window, int x, int y) {
  SDL_Event event{};
  event.button.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = SDL_GetWindowID(window);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
  event.button.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&event);
}

// Makes the window draw a frame even when nothing in the game changed.
void pushExposed(SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&event);
}

// Runs the game on level 1 in a window opened at `start`, resized live to each of `resizes`, and
// reports what every shape showed. Each shape is looked at once the board's help popup (which the
// first board opens by itself, holding the board still) is up: clicks then tell the board where
// they landed without pressing anything.
std::vector<Seen> playShapes(Shape start, const std::vector<Shape>& resizes) {
  desktop::DesktopOptions options;
  options.windowWidth = start.width;
  options.windowHeight = start.height;
  options.renderer = desktop::RendererChoice::Software;
  desktop::DesktopBackend backend(options);
  GameApp* app = velmoraAppInit();
  openLevelAtStart(*app, 1, false);

  std::vector<Seen> seen;
  std::size_t next = 0;    // the resize to ask for once this shape is looked at
  std::size_t button = 0;  // the heads-up button clicked in the previous frame, from 1
  bool resizing = false;
  bool clickedClose = false;
  bool helpClosed = false;
  const char* const names[] = {"shuffleButton", "hintButton", "helpButton", "menuButton", "pauseButton"};
  backend.setFrameObserver([&](SDL_Renderer* renderer, std::uint64_t) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    PlayAreaScene* board = runningBoard();
    if (board == nullptr) {
      return;
    }
    if (!helpClosed) {
      // The first board opens its help by itself: closed with a click on its close button.
      auto* help = dynamic_cast<HintPopup*>(board->getChildByTag(5000));
      if (help != nullptr && !clickedClose && help->closeButton->getNumberOfRunningActions() == 0) {
        const engine::Vec2 at = windowPoint(help->closeButton, window);
        pushClick(window, static_cast<int>(at.x), static_cast<int>(at.y));
        clickedClose = true;
      } else if (clickedClose && help == nullptr && !board->isPaused()) {
        helpClosed = true;
        // A popup flag makes the board drop touches after noting where they landed.
        IsPauseScene = true;
      }
      pushExposed(window);
      if (!helpClosed) {
        return;
      }
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const engine::Size frame = view()->getFrameSize();
    const engine::PixelRect surface{(width - static_cast<int>(frame.width)) / 2,
                                    (height - static_cast<int>(frame.height)) / 2,
                                    static_cast<int>(frame.width), static_cast<int>(frame.height)};
    if (resizing) {
      if (engine::fitSurface({0, 0, width, height}) != surface) {
        pushExposed(window);
        return;  // the resize has not come through yet
      }
      resizing = false;
    }
    engine::Sprite* const buttons[] = {board->shuffleButton, board->hintButton, board->helpButton,
                                       board->menuButton, board->pauseButton};
    if (button == 0) {
      Seen shape;
      shape.window = {width, height};
      shape.surface = surface;
      int x = 0;
      int y = 0;
      SDL_GetWindowPosition(window, &x, &y);
      SDL_Rect screen;
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen);
      shape.onScreen = x + surface.x >= screen.x && y + surface.y >= screen.y &&
                       x + surface.x + surface.width <= screen.x + screen.w &&
                       y + surface.y + surface.height <= screen.y + screen.h;
      if (surface.x > 1) {
        shape.letterboxDrawn = isLetterbox(renderer, surface.x / 2, height / 2) &&
                               isLetterbox(renderer, surface.x + surface.width + surface.x / 2, height / 2);
      }
      if (surface.y > 1) {
        shape.letterboxDrawn = shape.letterboxDrawn && isLetterbox(renderer, width / 2, surface.y / 2) &&
                               isLetterbox(renderer, width / 2, surface.y + surface.height + surface.y / 2);
      }
      const int right = surface.x + surface.width - 2;
      const int bottom = surface.y + surface.height - 2;
      shape.cornersDrawn = !isLetterbox(renderer, surface.x + 1, surface.y + 1) &&
                           !isLetterbox(renderer, right, surface.y + 1) &&
                           !isLetterbox(renderer, surface.x + 1, bottom) &&
                           !isLetterbox(renderer, right, bottom);
      seen.push_back(shape);
    } else {
      // The board keeps where the last touch landed, in the space its buttons' boxes are in.
      if (!buttons[button - 1]->getBoundingBox().containsPoint(board->touchPoint)) {
        seen.back().missedButtons.push_back(names[button - 1]);
      }
    }
    if (button < 5) {
      const engine::Vec2 at = windowPoint(buttons[button], window);
      pushClick(window, static_cast<int>(at.x), static_cast<int>(at.y));
      pushExposed(window);
      ++button;
      return;
    }
    button = 0;
    if (next < resizes.size()) {
      // As a window manager would: the new size, kept on the screen where it fits.
      SDL_SetWindowSize(window, resizes[next].width, resizes[next].height);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      ++next;
      resizing = true;
      pushExposed(window);
    } else {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  EXPECT_EQ(backend.run(*app), 0);
  velmoraAppShutdown();
  return seen;
}

class DesktopViewTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    XvfbEnvironment::requireServer();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    resetProcessState();
    engine::resetLog();
    engine::SettingsStore::install(std::make_unique<engine::MemorySettingsBackend>());
    data_ = std::filesystem::temp_directory_path() / ("velmora-view-" + std::to_string(getpid()));
    std::filesystem::create_directories(data_);
    engine::FileUtils::getInstance().setPackagedAssetPath(VELMORA_TEST_ASSETS);
    engine::FileUtils::getInstance().setWritablePath(data_.string() + "/");
    platform::installDesktopServices({});
    guard_.emplace(std::chrono::seconds(60));
  }
  void TearDown() override {
    guard_.reset();
    resetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  std::filesystem::path data_;
  std::optional<QuitGuard> guard_;
};

// Started at one shape, then resized live through all of them (the huge one last, since the
// window manager's absence lets the window grow past the screen only there).
TEST_P(DesktopViewTest, EveryShapeAtTheStartAndAfterLiveResizes) {
  const std::vector<Shape> shapes = {{1280, 768},  {1920, 1080}, {1366, 768},   {800, 600},
                                     {1000, 1000}, {768, 1024},  {10000, 10000}};
  std::vector<Shape> resizes;
  for (const Shape& shape : shapes) {
    if (shape.width != GetParam().width || shape.height != GetParam().height) {
      resizes.push_back(shape);
    }
  }
  const std::vector<Seen> seen = playShapes(GetParam(), resizes);
  ASSERT_EQ(seen.size(), resizes.size() + 1) << "every shape was looked at";
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Seen& shape = seen[i];
    const Shape asked = i == 0 ? GetParam() : resizes[i - 1];
    SCOPED_TRACE("window asked " + name(asked) + ", got " + name(shape.window) + ", surface " +
                 std::to_string(shape.surface.width) + "x" + std::to_string(shape.surface.height) + " at " +
                 std::to_string(shape.surface.x) + "," + std::to_string(shape.surface.y));
    const double stretch = (shape.surface.width / 1024.0 * 0.8) / (shape.surface.height / 768.0);
    std::printf("view: window %s (asked %s): surface %dx%d at %d,%d, pictures x%.3f, buttons missed %zu\n",
                name(shape.window).c_str(), name(asked).c_str(), shape.surface.width, shape.surface.height,
                shape.surface.x, shape.surface.y, stretch, shape.missedButtons.size());
    EXPECT_NEAR(stretch, 1.0, 0.1) << "square pictures stay within 10 % of square";
    EXPECT_TRUE(shape.onScreen) << "the whole surface is on the screen";
    EXPECT_TRUE(shape.letterboxDrawn) << "the bands around the surface are the letterbox's colour";
    EXPECT_TRUE(shape.cornersDrawn) << "the game draws to each corner of its surface";
    EXPECT_TRUE(shape.missedButtons.empty())
        << "clicks at these buttons' centres missed them: " << ::testing::PrintToString(shape.missedButtons);
    if (asked.width <= kScreenWidth && asked.height <= kScreenHeight) {
      EXPECT_EQ(shape.window.width, asked.width) << "a window that fits opens at the size asked for";
      EXPECT_EQ(shape.window.height, asked.height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StartSizes, DesktopViewTest,
                         ::testing::Values(Shape{1280, 768}, Shape{1920, 1080}, Shape{1366, 768},
                                           Shape{800, 600}, Shape{1000, 1000}, Shape{768, 1024},
                                           Shape{10000, 10000}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return "Window" + name(info.param);
                         });

}  // namespace
