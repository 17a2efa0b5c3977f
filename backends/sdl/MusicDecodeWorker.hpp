#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/Mp3PcmDecoder.hpp"

namespace sdl {

// Decodes music tracks to PCM on a thread of its own, one at a time, so that neither the main
// thread nor the sound thread decodes. A newer request cancels the one in progress (it stops at
// the next slice and is never handed over); the destructor cancels and joins the thread.
class MusicDecodeWorker {
 public:
  // Called on the worker thread with a finished track, or with an empty one and the reason it
  // failed; never for a cancelled request. `ticket` is the one the request was made with.
  using Finished =
      std::function<void(std::uint64_t ticket, std::vector<std::uint8_t> pcm, std::string failure)>;

  MusicDecodeWorker(Finished finished, std::size_t limitBytes);
  ~MusicDecodeWorker();
  MusicDecodeWorker(const MusicDecodeWorker&) = delete;
  MusicDecodeWorker& operator=(const MusicDecodeWorker&) = delete;

  // Decodes with `decoder` in the background, in place of anything asked before. `ticket` is
  // non-zero and larger than every earlier one.
  void decode(std::uint64_t ticket, std::unique_ptr<Mp3PcmDecoder> decoder);
  // Drops the waiting request and stops the one in progress.
  void cancel();
  // Nothing waits and nothing is being decoded or handed over.
  bool isIdle();

 private:
  void run();

  Finished finished_;
  std::size_t limitBytes_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<Mp3PcmDecoder> waiting_;  // guarded by mutex_
  std::uint64_t waitingTicket_ = 0;         // guarded by mutex_
  bool working_ = false;                    // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::atomic<std::uint64_t> wanted_{0};    // the ticket worth finishing; 0 for none
  std::thread thread_;                      // started with the first request
};

}  // namespace sdl
