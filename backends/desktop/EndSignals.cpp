#include "backends/desktop/EndSignals.hpp"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "engine/Log.hpp"
#include "engine/SettingsStore.hpp"

namespace desktop {
namespace {

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

EndSignals::EndSignals() {
  const sigset_t set = watchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // The signals are ours: SDL must not install its handlers for them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  watcher_ = std::thread([this] { watch(); });
}

EndSignals::~EndSignals() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  // Wakes the watcher, which sees it is to stop.
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
}

void EndSignals::watch() {
  const sigset_t set = watchedSignals();
  for (;;) {
    int number = 0;
    if (sigwait(&set, &number) != 0) {
      continue;
    }
    std::unique_lock<std::mutex> hold(mutex_);
    if (stopping_) {
      return;
    }
    if (inModal_) {
      // The lock is kept: the box cannot hand the main thread back before the process has ended.
      const bool saved = engine::SettingsStore::getInstance().flush();
      engine::log("Ended by %s while a box was open: the settings %s", strsignal(number),
                  saved ? "are saved" : "could not be saved");
      _exit(0);
    }
    endRequested_ = true;
    if (inLoop_) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
}

bool EndSignals::enterLoop() {
  const std::lock_guard<std::mutex> hold(mutex_);
  inLoop_ = true;
  return endRequested_;
}

void EndSignals::leaveLoop() {
  const std::lock_guard<std::mutex> hold(mutex_);
  inLoop_ = false;
}

EndSignals::ModalScope::ModalScope(EndSignals* signals) : signals_(signals) {
  if (signals_ != nullptr) {
    const std::lock_guard<std::mutex> hold(signals_->mutex_);
    signals_->inModal_ = true;
  }
}

EndSignals::ModalScope::~ModalScope() {
  if (signals_ != nullptr) {
    const std::lock_guard<std::mutex> hold(signals_->mutex_);
    signals_->inModal_ = false;
  }
}

}  // namespace desktop
