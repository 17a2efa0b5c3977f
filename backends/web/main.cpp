// The web build's entry point: the page loads game.js, which preloads the assets into /assets and
// then runs main. main hands the pictures to the browser and returns; when they are ready the game
// launches and the browser drives the frame loop from then on.
//
// Page options (the address's query): `level=N` opens level N's board after the launch, and
// `timer=1` with it plays that level against the clock.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "app/AppEntry.hpp"
#include "app/GameApp.hpp"
#include "app/PlayerState.hpp"
#include "backends/web/WebBackend.hpp"
#include "backends/web/WebJs.hpp"
#include "backends/web/WebServices.hpp"
#include "board/LevelLayoutTable.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace {

// Where --preload-file puts the asset package, and the writable folder (memory only: what must
// survive a reload goes to local storage through the settings store).
constexpr const char* kAssetFolder = "/assets";
constexpr const char* kWritableFolder = "/home/web_user/velmora/";

// Opens the board of the level the page asked for, if it asked for one.
void openRequestedLevel() {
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
  WhichLevel = static_cast<int>(number);
  IsTimerMode = web::pageOption("timer") == "1";
  engine::Director::getInstance()->replaceScene(PlayAreaScene::createScene());
}

}  // namespace

// The pictures are ready (see velmoraPreparePictures): the game starts.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraPicturesReady() {
  // The backend lives as long as the page; the application object until velmoraAppShutdown.
  static web::WebBackend backend;
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  backend.start(*velmoraAppInit());
  openRequestedLevel();
}

int main() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setPackagedAssetPath(kAssetFolder);
  files.setWritablePath(kWritableFolder);
  web::installWebServices();
  velmoraPreparePictures(kAssetFolder);
  return 0;
}
