#pragma once

#include "engine/Application.hpp"

// The application object the engine drives: the launch sequence (services, view, resources,
// search path, screen profile and design resolution, first-run defaults, first scene) and the
// frame loop's stop and start when the application leaves and re-enters the foreground. It holds
// no data of its own.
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
};
