#pragma once

#include <memory>

#include "engine/ActionManager.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/GLView.hpp"
#include "engine/KeyCode.hpp"
#include "engine/KeyboardListener.hpp"
#include "engine/Scheduler.hpp"

namespace engine {

class DrawList;
class Scene;

// Runs the show: the running scene and scene changes (at once or through a fade), the frame step
// that advances actions, callbacks and transitions, the frame loop switch, the view with its design
// resolution, and touch input from the backend.
class Director {
 public:
  static Director* getInstance();
  // The director if one exists, without making one (for destructors that run during a reset).
  static Director* peekInstance();
  // Throws the whole engine state away (scenes, callbacks, actions, listeners, view) and starts
  // afresh, as a new process would; used by tests and the headless driver's relaunch.
  static void reset();

  Scheduler* getScheduler() { return &scheduler_; }
  ActionManager* getActionManager() { return &actionManager_; }
  EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }

  void setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }
  GLView* getOpenGLView() const { return view_.get(); }
  // The design size once a design resolution is set, else the frame size.
  Size getWinSize() const;
  // Window pixels (origin top left, y down) to design space.
  Vec2 convertToGL(Vec2 viewPoint) const;

  void runWithScene(Scene* scene);
  // Replaces the running scene at the start of the next frame, at once (fadeSeconds 0) or through
  // a fade: the old scene fades to black in the first half, the new one fades in during the second.
  // The new scene enters when the change starts; the old one exits when it ends. No touch is
  // delivered during a fade.
  void replaceScene(Scene* scene, float fadeSeconds = 0.0f);
  Scene* getRunningScene() const { return running_; }
  bool isInTransition() const { return transition_.active; }
  // A scene change has been asked for and starts with the next frame.
  bool isSceneChangeWaiting() const { return next_ != nullptr; }
  // Applies a requested scene change now, if one waits and no fade runs.
  void applyPendingScene();

  // One frame: pending scene change, actions, callbacks, work posted to the main thread, the fade,
  // then end-of-frame clean-up.
  void mainLoop(float dt);
  // Appends the current frame to `list` (cleared first).
  void render(DrawList& list) const;
  // True when something changed since the last call, or a fade is running.
  bool takeNeedsRedraw();
  // True when something changed since the last takeNeedsRedraw(), between frame steps too (a key
  // or a touch handled while the loop waits); takes nothing.
  bool hasUndrawnChanges() const;
  // How long the frame loop may sleep before a frame step has work: 0 when something moves every
  // frame (an action, a per-frame update, a fade, a scene change or posted work waiting), the
  // seconds until the next timed callback otherwise, infinity when nothing waits at all. Input may
  // start something sooner; a step after a sleep should be given the whole time slept.
  double secondsUntilNextWork() const;

  // Stopped: no callbacks, no actions, no frames.
  // The player asked for less motion (the system's or the browser's setting, or a launch
  // option): what moves only for show stands still. The backend sets it before the launch.
  void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }
  bool isReducedMotion() const { return reducedMotion_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
  float getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }

  // Asks the backend to end the application (it flushes settings and closes).
  void end() { endRequested_ = true; }
  bool isEndRequested() const { return endRequested_; }
  // For a backend that cannot end (a web page): the request has been acted on some other way.
  void cancelEnd() { endRequested_ = false; }

  // Touch input in window pixels; dropped during a fade and while the dispatcher is off.
  void handleTouchBegan(int id, Vec2 viewPoint);
  void handleTouchMoved(int id, Vec2 viewPoint);
  void handleTouchEnded(int id, Vec2 viewPoint);
  void handleTouchCancelled(int id, Vec2 viewPoint);
  // A key came up: the running scene's screens (its layer children that are active) hear it, unless
  // a fade runs or the dispatcher is off, as for touches.
  void handleKeyReleased(KeyCode key);
  // A key went down: the keyboard listener hears it, unless a fade runs or the dispatcher is off.
  void handleKeyPressed(KeyCode key);
  // The game's keyboard layer (non-owning; null for none). It must be taken away before it goes.
  void setKeyboardListener(KeyboardListener* listener) { keyboardListener_ = listener; }
  KeyboardListener* getKeyboardListener() const { return keyboardListener_; }

  std::uint64_t getTotalFrames() const { return totalFrames_; }
  double getTotalTime() const { return totalTime_; }

  ~Director();

 private:
  Director() = default;
  void startSceneChange();
  void finishTransition();

  struct Transition {
    bool active = false;
    Scene* outgoing = nullptr;
    double duration = 0.0;
    double elapsed = 0.0;
  };

  ActionManager actionManager_;
  Scheduler scheduler_;
  EventDispatcher eventDispatcher_;
  std::unique_ptr<GLView> view_;
  KeyboardListener* keyboardListener_ = nullptr;
  Scene* running_ = nullptr;
  Scene* next_ = nullptr;
  float nextFade_ = 0.0f;
  Transition transition_;
  bool animating_ = true;
  bool reducedMotion_ = false;
  float animationInterval_ = 1.0f / 60.0f;
  bool displayStats_ = false;
  bool endRequested_ = false;
  bool sceneReleased_ = false;  // a replaced scene goes at the end of this frame
  std::uint64_t totalFrames_ = 0;
  double totalTime_ = 0.0;
};

}  // namespace engine
