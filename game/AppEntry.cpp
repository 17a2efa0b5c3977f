/*
 * Holds the single GameApp in a function-local static slot: velmoraAppInit fills it only when
 * empty, velmoraApp just looks, and after velmoraAppShutdown the next velmoraAppInit builds a
 * fresh object.
 */
#include "game/AppEntry.hpp"

#include <memory>

#include "game/GameApp.hpp"
#include "platform/PlatformLog.hpp"

namespace {

std::unique_ptr<GameApp>& appSlot() {
  static std::unique_ptr<GameApp> app;
  return app;
}

}  // namespace

GameApp* velmoraAppInit() {
  std::unique_ptr<GameApp>& app = appSlot();
  if (!app) {
    platform::platformLog(platform::LogPriority::Debug, "main", "velmoraAppInit");
    app = std::make_unique<GameApp>();
  }
  return app.get();
}

GameApp* velmoraApp() {
  return appSlot().get();
}

void velmoraAppShutdown() {
  appSlot().reset();
}
