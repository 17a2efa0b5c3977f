#pragma once

#include "engine/Application.hpp"

namespace desktop {

// A small built-in scene for `velmora --demo`: a few coloured panels on a 1024 x 768 design area,
// one of which pulses when tapped. It shows that the window, drawing and input work, and gives the
// idle-CPU measurement a still screen.
class DemoApp final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

}  // namespace desktop
