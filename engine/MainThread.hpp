#pragma once

#include <functional>

namespace engine {

// Work handed to the engine's main thread from anywhere (a platform service's own thread
// included). The director runs what waits at each frame step, after the scheduled callbacks, so
// nothing runs while the frame loop is stopped. Work posted while the queue runs waits for the
// next frame.
void performInMainThread(std::function<void()> work);

// Runs everything posted so far; the director calls it.
void runMainThreadQueue();

// Drops everything that waits (a relaunch, a test's clean-up).
void clearMainThreadQueue();

int mainThreadQueueSize();

}  // namespace engine
