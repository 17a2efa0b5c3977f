#pragma once

#include <functional>
#include <utility>

#include "engine/Application.hpp"
#include "keyboard/KeyboardPlay.hpp"

namespace engine {
class Scene;
}

// The application object the engine drives: the launch sequence (services, view, resources,
// search path, screen profile and design resolution, first-run defaults, first scene) and the
// frame loop's stop and start when the application leaves and re-enters the foreground. It holds
// what a program may ask to open first and the keyboard play (focus, keys, announcements).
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

  // The keyboard focus and the screen reader's lines; the launch hands it to the director.
  keyboard::KeyboardPlay& keyboardPlay() { return keyboardPlay_; }

 private:
  std::function<engine::Scene*()> firstScene_;
  keyboard::KeyboardPlay keyboardPlay_;
};
