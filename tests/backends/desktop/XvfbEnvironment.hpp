#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <utility>

#include "XvfbServer.hpp"

// One private X server for the whole test program, and SDL's video started once on it and kept
// until the program ends: quitting SDL's video unloads the X libraries it loaded and leaves their
// allocations unreachable, which the leak checker would report as ours. (Under ctest every test
// is a program of its own, so each still gets a fresh server.) A test program registers one with
// ::testing::AddGlobalTestEnvironment; its tests start with requireServer().
class XvfbEnvironment final : public ::testing::Environment {
 public:
  // `screen` is Xvfb's WxHxDEPTH of its one screen.
  explicit XvfbEnvironment(std::string screen = "1280x800x24") : screen_(std::move(screen)) {}

  void SetUp() override {
    server = std::make_unique<XvfbServer>(screen_);
    if (!server->isRunning()) {
      return;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No session bus: without one, libdbus would try to start one for the display and leak a
    // buffer on the way.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      failure = std::string("SDL could not use the X server: ") + SDL_GetError();
    }
  }
  // The server goes before the program ends; SDL is not told, and does not touch it again.
  void TearDown() override { server.reset(); }

  // For a window test's SetUp: skips the test when no server runs, and fails it when SDL could not
  // use the one that does. The SetUp goes on only when neither happened:
  //   XvfbEnvironment::requireServer();
  //   if (IsSkipped() || HasFatalFailure()) return;
  static void requireServer() {
    if (!server || !server->isRunning()) {
      GTEST_SKIP() << "no X server for the window test: " << (server ? server->failure() : "none started");
    }
    ASSERT_TRUE(failure.empty()) << failure;
  }

  static inline std::unique_ptr<XvfbServer> server;
  static inline std::string failure;

 private:
  std::string screen_;
};
