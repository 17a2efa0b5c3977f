/*
 * A mutex-guarded list of callbacks: any thread appends, and the draining thread swaps the whole
 * list out and runs it in posting order.
 */
#include "engine/MainThread.hpp"

#include <mutex>
#include <vector>

#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
};

Queue& queue() {
  static Queue instance;
  return instance;
}

}  // namespace

void performInMainThread(std::function<void()> work) {
  // An empty function would throw when the queue called it.
  if (!work) {
    return;
  }
  Queue& q = queue();
  const std::lock_guard<std::mutex> lock(q.mutex);
  q.work.push_back(std::move(work));
}

void runMainThreadQueue() {
  Queue& q = queue();
  std::vector<std::function<void()>> batch;
  {
    // The lock covers only the swap. Work then runs unlocked, so it can post again without
    // deadlocking, and what it posts lands in `q.work`, not in this batch.
    const std::lock_guard<std::mutex> lock(q.mutex);
    batch.swap(q.work);
  }
  for (std::function<void()>& work : batch) {
    work();
  }
}

void clearMainThreadQueue() {
  Queue& q = queue();
  std::vector<std::function<void()>> dropped;
  {
    const std::lock_guard<std::mutex> lock(q.mutex);
    dropped.swap(q.work);
  }
  // `dropped` goes here, outside the lock: a captured object's destructor may post again.
}

int mainThreadQueueSize() {
  Queue& q = queue();
  const std::lock_guard<std::mutex> lock(q.mutex);
  return static_cast<int>(q.work.size());
}

namespace {

// Put back by resetProcessState().
const ProcessReset kMainThreadQueueReset{ResetStage::Rest, &clearMainThreadQueue};

}  // namespace

}  // namespace engine
