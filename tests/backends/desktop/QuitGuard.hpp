#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Whatever happens, a window test's loop ends: unless the guard goes first, it sends SDL_QUIT once
// `limit` has passed, so a hung window fails its test instead of blocking the whole run.
class QuitGuard {
 public:
  explicit QuitGuard(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!stop_.wait_for(lock, limit, [this] { return stopped_; })) {
            fired_ = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
          }
        }) {}
  ~QuitGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_.notify_all();
    thread_.join();
  }
  QuitGuard(const QuitGuard&) = delete;
  QuitGuard& operator=(const QuitGuard&) = delete;

  // Whether the guard sent its SDL_QUIT: a loop that ended then was not ended by what the test
  // meant to end it.
  bool fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;  // last, so that it starts after the members it uses
};
