#include "backends/desktop/EndSignals.hpp"

#include <SDL.h>
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

// SDL shows a message box on X from a process of its own, forked from ours, and waits for it: a
// game that ends under the box must end that process too, or the box stays on screen without a
// game (and that process, forked from many threads, may never get out). It is a child running this
// same program; the game's other children (a link's opener) run other programs and are left alone.
void endBoxProcesses() {
  char self[4096];
  const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self);
  DIR* processes = opendir("/proc");
  if (selfLength <= 0 || processes == nullptr) {
    if (processes != nullptr) {
      closedir(processes);
    }
    return;
  }
  const pid_t parent = getpid();
  while (const dirent* entry = readdir(processes)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') {
      continue;
    }
    const std::string folder = std::string("/proc/") + entry->d_name;
    std::ifstream statFile(folder + "/stat");
    std::string stat;
    std::getline(statFile, stat);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses; the last ')' ends it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2 || ppid != parent) {
      continue;
    }
    char exe[4096];
    const ssize_t length = readlink((folder + "/exe").c_str(), exe, sizeof exe);
    if (length == selfLength && std::memcmp(exe, self, static_cast<size_t>(length)) == 0) {
      kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }
  closedir(processes);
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
      engine::logWarning("Ended by %s while a box was open: the settings %s", strsignal(number),
                         saved ? "are saved" : "could not be saved");
      endBoxProcesses();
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
