// The web build's entry point: the page loads game.js, which unpacks the title's assets
// (js/asset_package.js) and then runs main. main hands the pictures to the browser and returns;
// when they are ready the game launches and the browser drives the frame loop from then on. The
// rest of the assets arrive behind the title and their pictures go to the browser the same way.
//
// Page options (the address's query): `level=N` makes level N's board the first screen, and
// `timer=1` with it plays that level against the clock.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/web/WebBackend.hpp"
#include "backends/web/WebJs.hpp"
#include "backends/web/WebKeyboard.hpp"
#include "backends/web/WebServices.hpp"
#include "board/LevelLayoutTable.hpp"
#include "engine/AssetArrival.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "game/AppEntry.hpp"
#include "game/GameApp.hpp"
#include "game/LevelStart.hpp"

namespace {

// The writable folder (memory only: what must survive a reload goes to local storage through the
// settings store), and where the page unpacks the asset package: in the writable folder's
// unpacked copy, stamped with its version, so that nothing is copied at start-up.
constexpr const char* kWritableFolder = "/home/web_user/velmora/";
constexpr const char* kAssetFolder = "/home/web_user/velmora/Resources";

// Makes the launch open the board of the level the page asked for, if it asked for one.
void openRequestedLevel(GameApp& app) {
  const std::string level = web::pageOption("level");
  if (level.empty()) {
    return;
  }
  char* end = nullptr;
  const long number = std::strtol(level.c_str(), &end, 10);
  if (end == level.c_str() || *end != '\0' || number < 1 || number > kLevelCount) {
    engine::log("Ignoring the page option level=%s: levels run from 1 to %d", level.c_str(), kLevelCount);
    return;
  }
  const bool timerMode = web::pageOption("timer") == "1";
  openLevelAtStart(app, static_cast<int>(number), timerMode);
}

}  // namespace

// The second asset package is unpacked (see js/asset_package.js): its pictures go to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraRestUnpacked() {
  velmoraPreparePictures(kAssetFolder, 1);
}

// Its pictures are ready too: whatever waited for the rest of the assets goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraLaterPicturesReady() {
  engine::AssetArrival::getInstance().arrived();
}

// The pictures are ready (see velmoraPreparePictures): the game starts.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraPicturesReady() {
  // The backend lives as long as the page; the application object until velmoraAppShutdown.
  static web::WebBackend backend;
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  GameApp* app = velmoraAppInit();
  openRequestedLevel(*app);
  web::installKeyboard(*app);
  backend.start(*app);
}

int main() {
  engine::setLogWriter(
      [](std::string_view line) { velmoraLogLine(line.data(), static_cast<int>(line.size())); });
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setPackagedAssetPath(kAssetFolder);
  files.setWritablePath(kWritableFolder);
  web::installWebServices();
  // The title comes before the rest of the assets: a screen that needs them waits, the page showing
  // its loading state meanwhile.
  if (velmoraAssetsComing() != 0) {
    engine::AssetArrival& arrival = engine::AssetArrival::getInstance();
    arrival.expectMore();
    arrival.setWaitShown([](bool shown) { velmoraShowAssetWait(shown ? 1 : 0); });
  }
  velmoraPreparePictures(kAssetFolder, 0);
  return 0;
}
