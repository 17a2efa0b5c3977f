#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/PlayerState.hpp"
#include "backends/headless/HeadlessBackend.hpp"
#include "engine/Director.hpp"
#include "engine/FileSettingsBackend.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/StaticCall.hpp"
#include "game/GameApp.hpp"
#include "game/ProcessState.hpp"
#include "platform/PlatformLog.hpp"
#include "platform/Services.hpp"
#include "tests/support/TempFolder.hpp"

// A fresh process state per test: no engine, no platform class, null services, the process-wide
// variables at their initial values, and empty data and asset folders. launch() runs the
// application on a headless window; endRun() ends the run as the process would end, keeping the
// data folder for the next launch.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    platform::setPlatformLogToStderr(false);
    freshProcess();
  }

  void TearDown() override {
    endRun();
    engine::setLogToStderr(true);
    platform::setPlatformLogToStderr(true);
  }

  void freshProcess() {
    resetProcessState();
    engine::resetLog();
    platform::takePlatformLogLines();
    engine::FileUtils::getInstance().setWritablePath(data.path());
    engine::FileUtils::getInstance().setPackagedAssetPath(assets.path());
  }

  void launch(float width = 1280.0f, float height = 768.0f) {
    backend = std::make_unique<headless::HeadlessBackend>(engine::Size{width, height});
    app = std::make_unique<GameApp>();
    app->initGLContextAttrs();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
  }

  void endRun() {
    engine::Director::reset();
    app.reset();
    backend.reset();
    freshProcess();
  }

  // Writes an installed asset folder: the files and a manifest naming them.
  void installAssets(const std::string& version, const std::map<std::string, std::string>& files) {
    std::string manifest = "velmora-assets 1\ndensity 1\nversion " + version + "\n";
    for (const auto& [name, content] : files) {
      assets.write(name, content);
      manifest += "file " + name + "\n";
    }
    assets.write("manifest.txt", manifest);
    engine::FileUtils::getInstance().setPackagedAssetPath(assets.path());  // reads the manifest afresh
  }

  static engine::SettingsStore& settings() { return engine::SettingsStore::getInstance(); }

  // A value as a new process would read it from the settings file.
  static int storedInteger(const char* key) { return storedStore().getIntegerForKey(key); }
  static bool storedBool(const char* key) { return storedStore().getBoolForKey(key); }
  static engine::SettingsStore storedStore() {
    return engine::SettingsStore(std::make_unique<engine::FileSettingsBackend>(
        engine::FileUtils::getInstance().getWritablePath() + "settings.txt"));
  }

  testing_support::TempFolder data;
  testing_support::TempFolder assets;
  std::unique_ptr<headless::HeadlessBackend> backend;
  std::unique_ptr<GameApp> app;
};
