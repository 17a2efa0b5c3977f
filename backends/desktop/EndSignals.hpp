#pragma once

#include <mutex>
#include <thread>

namespace desktop {

// SIGTERM (a logout) and SIGINT (Ctrl+C in a terminal) end the game with its settings saved,
// whatever is on screen. Both are blocked in every thread and taken by one watcher thread of
// their own. While the frame loop runs, the watcher asks it to end (an SDL quit event), as closing
// the window does. While a modal box holds the main thread (it waits in SDL's own loop, which no
// event of ours reaches), the main thread touches nothing, so the watcher saves the settings itself
// and ends the process; the box cannot return meanwhile, as leaving it waits for the watcher. The
// box's own process (SDL runs an X message box in a child of ours) is ended with it.
class EndSignals {
 public:
  // Blocks the two signals in this thread and in every thread started from it after: call before
  // any other thread starts (SDL's among them). Starts the watcher.
  EndSignals();
  // Stops the watcher; the signals stay blocked (the process is ending).
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The frame loop, while it runs: entering says whether an end was asked for already (a signal
  // during the launch); after it, each signal pushes a quit event.
  bool enterLoop();
  void leaveLoop();

  // While one lives, the main thread waits in a modal box.
  class ModalScope {
   public:
    explicit ModalScope(EndSignals* signals);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    EndSignals* signals_;
  };

 private:
  void watch();

  std::mutex mutex_;
  bool endRequested_ = false;
  bool inLoop_ = false;
  bool inModal_ = false;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace desktop
