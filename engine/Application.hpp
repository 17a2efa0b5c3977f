#pragma once

namespace engine {

// The game's application object. The backend creates the engine, asks the game for its GL context
// attributes, then calls the launch, and later the background and foreground events.
class Application {
 public:
  Application();
  virtual ~Application();
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void setAnimationInterval(float seconds);
  virtual void initGLContextAttrs();

  // The one application object of the process, or null before it is made.
  static Application* getInstance();

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
};

}  // namespace engine
