#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/desktop/DemoApp.hpp"
#include "backends/desktop/DesktopBackend.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"

namespace {

// Without a display the game does not run invisibly: it says why and ends with an error.
TEST(DesktopWithoutDisplay, EndsWithAnErrorInsteadOfRunningUnseen) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  engine::resetLog();
  engine::setLogToStderr(false);
  desktop::DemoApp app;
  desktop::DesktopBackend backend(desktop::DesktopOptions{});
  EXPECT_EQ(backend.run(app), 1);
  EXPECT_EQ(backend.framesDrawn(), 0u);
  bool said = false;
  for (const std::string& line : engine::takeLogLines()) {
    said = said || line.find("no display") != std::string::npos;
  }
  EXPECT_TRUE(said) << "the reason is logged";
  engine::Director::reset();
  engine::setLogToStderr(true);
}

}  // namespace
