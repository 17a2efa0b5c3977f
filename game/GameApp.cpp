/*
 * Takes the game from an empty process to its first running scene, then only stops and restarts
 * the director's animation as the application leaves and returns. The order within the launch
 * matters: the surface is measured before a design resolution changes what getWinSize reports, and
 * the resources folder is prepared before it becomes the search path. The constructor and
 * destructor also install and clear the screens that the board opens.
 */
#include "game/GameApp.hpp"

#include <memory>
#include <string>
#include <vector>

#include "app/PlayerState.hpp"
#include "app/ResourceUnpacker.hpp"
#include "app/ScreenProfile.hpp"
#include "board/BoardScreens.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "platform/Services.hpp"
#include "screens/MainScreen.hpp"
#include "screens/ScreenInstall.hpp"

namespace {

constexpr const char* kWindowTitle = "Brindlewick";
constexpr const char* kResourcesFolder = "Resources/";

// Makes sure the writable path's resources folder holds the installed assets of this version.
void prepareResources() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  const ResourceUnpacker unpacker(files.getPackagedAssetPath(), files.getAssetManifest(),
                                  files.getWritablePath() + kResourcesFolder);
  // A missing folder is logged and always unpacked; an existing one is unpacked again only when
  // needsUnpacking asks for it, so an ordinary launch copies nothing.
  if (!unpacker.targetExists()) {
    engine::log("file not exist");
    unpacker.unpack();
  } else if (unpacker.needsUnpacking()) {
    unpacker.unpack();
  }
}

}  // namespace

GameApp::GameApp() {
  installBoardScreensFromScreens();
}

GameApp::~GameApp() {
  // Replaces what the constructor installed with an empty set, so the board's screens don't
  // outlast the application object.
  installBoardScreens({});
}

bool GameApp::applicationDidFinishLaunching() {
  platform::rewardedVideo().initialize();
  platform::ratingPrompt().initialize();
  platform::analytics().initialize();
  platform::analytics().startSession();

  engine::Director* director = engine::Director::getInstance();
  // A view that was set before the launch is kept; the window is made only when there is none.
  if (director->getOpenGLView() == nullptr) {
    director->setOpenGLView(std::make_unique<engine::GLView>(kWindowTitle));
  }

  platform::ratingPrompt().setTexts({"Velmora", "If You Enjoy It. Rate Us!! Thanks For Your Support",
                                     "No Thanks!", "Rate it Now", "Remind Me Later"});

  director->setDisplayStats(false);
  director->setAnimationInterval(1.0f / 60);

  // No design resolution is set yet, so this is the drawing surface's own size.
  const engine::Size frame = director->getWinSize();

  prepareResources();

  engine::FileUtils& files = engine::FileUtils::getInstance();
  // This one folder is the whole list, so it must be the same path that prepareResources filled.
  const std::vector<std::string> searchPaths{files.getWritablePath() + kResourcesFolder};
  files.setSearchPaths(searchPaths);
  engine::log("fullFileName1 = %s", files.getSearchPaths().front().c_str());

  const ScreenProfile profile = screenProfileFor(frame.width, frame.height);
  // Only a portrait phone changes I5Height. isIphone ends up true on every device, since it is set
  // again further down.
  if (profile.portraitPhone) {
    isIphone = true;
    I5Height = 44;
  }
  director->getOpenGLView()->setDesignResolutionSize(profile.designWidth, profile.designHeight,
                                                     engine::ResolutionPolicy::ExactFit);

  applyFirstRunDefaults();

  // Every device and orientation gets the wide-screen layout.
  isIphone = true;
  I5Width = 44;

  // Installed before any scene runs, so the first screen already has its keyboard play.
  keyboardPlay_.install();
  // An empty firstScene_ tests false and gives the main screen. The factory runs here and not when
  // it was set, so whatever it reads is already prepared.
  director->runWithScene(firstScene_ ? firstScene_() : MainScreen::createScene());
  return true;
}

void GameApp::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
}

void GameApp::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  // The attributes are set on the class, not on a view, so this needs no GLView to exist yet.
  // resetProcessState puts the defaults back.
  engine::GLView::setGLContextAttrs(attrs);
}
