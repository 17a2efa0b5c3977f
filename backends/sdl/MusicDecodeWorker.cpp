/*
 * Runs one lazily started thread that takes the single waiting decoder, decodes it without holding
 * the lock and hands the PCM to finished_. A new request overwrites waiting_, and wanted_ holds
 * the ticket still worth finishing: changing it makes the running decodeAll() stop at its next
 * check. The waiting request and the state flags are read and written under mutex_.
 */
#include "backends/sdl/MusicDecodeWorker.hpp"

#include <utility>

namespace sdl {

MusicDecodeWorker::MusicDecodeWorker(Finished finished, std::size_t limitBytes)
    : finished_(std::move(finished)), limitBytes_(limitBytes) {}

MusicDecodeWorker::~MusicDecodeWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.reset();
    // Tickets are non-zero, so a decode in progress sees itself cancelled and join() need not wait
    // for the whole track.
    wanted_.store(0);
  }
  wake_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void MusicDecodeWorker::decode(std::uint64_t ticket, std::unique_ptr<Mp3PcmDecoder> decoder) {
  std::unique_ptr<Mp3PcmDecoder> replaced;  // freed outside the lock
  {
    std::lock_guard<std::mutex> lock(mutex_);
    replaced = std::exchange(waiting_, std::move(decoder));
    waitingTicket_ = ticket;
    wanted_.store(ticket);
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { run(); });
    }
  }
  wake_.notify_one();
}

void MusicDecodeWorker::cancel() {
  std::unique_ptr<Mp3PcmDecoder> dropped;
  // Taken after `dropped` is declared, so the mutex is released before the decoder is freed.
  std::lock_guard<std::mutex> lock(mutex_);
  dropped = std::move(waiting_);
  wanted_.store(0);
}

bool MusicDecodeWorker::isIdle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_ == nullptr && !working_;
}

void MusicDecodeWorker::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || waiting_ != nullptr; });
    if (stopping_) {
      return;
    }
    std::unique_ptr<Mp3PcmDecoder> decoder = std::move(waiting_);
    const std::uint64_t ticket = waitingTicket_;
    working_ = true;
    lock.unlock();

    std::vector<std::uint8_t> pcm;
    std::string failure;
    const bool decoded = decoder->decodeAll(
        &pcm, limitBytes_, [&] { return wanted_.load() != ticket; }, &failure);
    // Frees the decoder and its MP3 bytes before the PCM is handed over.
    decoder.reset();
    if (wanted_.load() == ticket) {
      // The receiver checks the ticket again under its own lock: a stop may come in between.
      finished_(ticket, decoded ? std::move(pcm) : std::vector<std::uint8_t>{},
                decoded ? std::string{} : failure);
    }
    pcm = {};

    lock.lock();
    working_ = false;
  }
}

}  // namespace sdl
