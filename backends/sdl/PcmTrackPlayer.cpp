#include "backends/sdl/PcmTrackPlayer.hpp"

#include <algorithm>
#include <utility>

#include <SDL.h>

namespace sdl {

std::vector<std::uint8_t> PcmTrackPlayer::start(std::vector<std::uint8_t> pcm, SDL_AudioFormat format,
                                                bool loop) {
  std::vector<std::uint8_t> old = std::exchange(pcm_, std::move(pcm));
  format_ = format;
  position_ = 0;
  loop_ = loop;
  ended_ = false;
  return old;
}

std::vector<std::uint8_t> PcmTrackPlayer::stop() {
  position_ = 0;
  ended_ = false;
  return std::exchange(pcm_, {});
}

void PcmTrackPlayer::mix(std::uint8_t* stream, std::size_t length) {
  if (pcm_.empty() || ended_ || paused_) {
    return;
  }
  std::size_t done = 0;
  while (done < length) {
    const std::size_t part = std::min(length - done, pcm_.size() - position_);
    if (volume_ >= SDL_MIX_MAXVOLUME) {
      // What SDL_mixer's music does at full volume: the samples as they are.
      SDL_memcpy(stream + done, pcm_.data() + position_, part);
    } else if (volume_ > 0) {
      SDL_MixAudioFormat(stream + done, pcm_.data() + position_, format_, static_cast<Uint32>(part), volume_);
    }
    position_ += part;
    done += part;
    if (position_ == pcm_.size()) {
      if (!loop_) {
        ended_ = true;
        return;
      }
      position_ = 0;  // the first sample follows the last: no gap at the seam
    }
  }
}

}  // namespace sdl
