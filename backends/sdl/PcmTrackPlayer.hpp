#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL_audio.h>

namespace sdl {

// Plays a music track decoded ahead of time into the sound device's buffer, so that the sound
// thread only copies ready samples: once or looping without a seam, paused or not, at a mixer
// volume 0..128. At volume 0 the samples are left alone but the position still advances, so
// unmuting goes on where the music would have been.
//
// Not thread-safe: its owner calls every member under the sound device's lock (mix runs inside
// the device's callback, which holds it).
class PcmTrackPlayer {
 public:
  // Starts `pcm` (whole frames of the device's format) from its beginning; returns the track it
  // replaces, so that the caller frees it outside the lock.
  std::vector<std::uint8_t> start(std::vector<std::uint8_t> pcm, SDL_AudioFormat format, bool loop);
  // Stops and hands the track back, for the same reason.
  std::vector<std::uint8_t> stop();

  // Writes the next `length` bytes of music into `stream`, which holds silence: a track that
  // ended, or none, leaves it silent.
  void mix(std::uint8_t* stream, std::size_t length);

  void setPaused(bool paused) { paused_ = paused; }
  void setVolume(int volume) { volume_ = volume; }

  bool hasTrack() const { return !pcm_.empty(); }
  // The track's bytes; 0 for none.
  std::size_t size() const { return pcm_.size(); }
  // A track is loaded and has not come to its end (paused counts as playing).
  bool isPlaying() const { return hasTrack() && !ended_; }
  // The byte the next mix starts from.
  std::size_t position() const { return position_; }

 private:
  std::vector<std::uint8_t> pcm_;
  SDL_AudioFormat format_ = AUDIO_S16SYS;
  std::size_t position_ = 0;
  bool loop_ = false;
  bool ended_ = false;
  bool paused_ = false;
  int volume_ = SDL_MIX_MAXVOLUME;
};

}  // namespace sdl
