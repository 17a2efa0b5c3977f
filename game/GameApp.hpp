#pragma once

#include <functional>
#include <utility>

#include "engine/Application.hpp"

namespace engine {
class Scene;
}

// The application object the engine drives: the launch sequence (services, view, resources,
// search path, screen profile and design resolution, first-run defaults, first scene) and the
// frame loop's stop and start when the application leaves and re-enters the foreground. Its only
// data is what a program may ask to open first.
class GameApp : public engine::Application {
 public:
  GameApp();
  ~GameApp() override;

  // Runs the launch sequence; always reports success.
  bool applicationDidFinishLaunching() override;
  // Stops the frame loop: no frames, no scheduled callbacks.
  void applicationDidEnterBackground() override;
  // Starts the frame loop again; nothing else happens.
  void applicationWillEnterForeground() override;
  // Asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer.
  void initGLContextAttrs() override;

  // Makes the launch run the scene that `factory` makes instead of the first screen (for example a
  // board opened from the command line). It is called where the first screen would be made, once
  // the screen profile and the first-run defaults are in place.
  void setFirstScene(std::function<engine::Scene*()> factory) { firstScene_ = std::move(factory); }

 private:
  std::function<engine::Scene*()> firstScene_;
};
