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
#include "engine/SettingsStore.hpp"
#include "platform/Services.hpp"
#include "screens/MainScreen.hpp"
#include "screens/ScreenInstall.hpp"

namespace {

constexpr const char* kWindowTitle = "Brindlewick";
constexpr const char* kResourcesFolder = "Resources/";

ResourceUnpacker resourceUnpacker() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  return ResourceUnpacker(files.getPackagedAssetPath(), files.getAssetManifest(),
                          files.getWritablePath() + kResourcesFolder);
}

// Copies the installed assets of this version into the unpacked copy when they are not there,
// unless that would leave no room for the settings: the installed ones are used then, and a stale
// copy, which the search path would find before them, goes.
void unpackWithRoomToSpare(const ResourceUnpacker& unpacker) {
  std::string why;
  if (unpacker.hasRoom(why)) {
    unpacker.unpack();
    return;
  }
  engine::logWarningOnce("Not unpacking the assets into %s (%s): using them where they are installed",
                         (engine::FileUtils::getInstance().getWritablePath() + kResourcesFolder).c_str(),
                         why.c_str());
  unpacker.giveUp();
}

// Makes sure the writable path's resources folder holds the installed assets of this version.
void prepareResources() {
  const ResourceUnpacker unpacker = resourceUnpacker();
  if (!unpacker.targetExists()) {
    engine::log("file not exist");
    unpackWithRoomToSpare(unpacker);
  } else if (unpacker.needsUnpacking()) {
    unpackWithRoomToSpare(unpacker);
  }
}

// The settings come before the unpacked copy: when they cannot be saved for want of room, the
// copy goes and the installed assets are used.
bool giveUpUnpackedResources() {
  if (!resourceUnpacker().giveUp()) {
    return false;
  }
  engine::logWarning("Gave up the unpacked copy of the assets in %s to make room for the settings",
                     (engine::FileUtils::getInstance().getWritablePath() + kResourcesFolder).c_str());
  return true;
}

}  // namespace

GameApp::GameApp() {
  installBoardScreensFromScreens();
}

GameApp::~GameApp() {
  engine::SettingsStore::setRoomMaker({});
  installBoardScreens({});
}

bool GameApp::applicationDidFinishLaunching() {
  platform::rewardedVideo().initialize();
  platform::ratingPrompt().initialize();
  platform::analytics().initialize();
  platform::analytics().startSession();

  engine::Director* director = engine::Director::getInstance();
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
  engine::SettingsStore::setRoomMaker(giveUpUnpackedResources);

  engine::FileUtils& files = engine::FileUtils::getInstance();
  const std::vector<std::string> searchPaths{files.getWritablePath() + kResourcesFolder};
  files.setSearchPaths(searchPaths);
  engine::log("fullFileName1 = %s", files.getSearchPaths().front().c_str());

  const ScreenProfile profile = screenProfileFor(frame.width, frame.height);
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

  keyboardPlay_.install();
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
