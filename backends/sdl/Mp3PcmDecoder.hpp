#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL_audio.h>

typedef struct mpg123_handle_struct mpg123_handle;

namespace sdl {

// What the sound device plays: the PCM every decoded track is converted to.
struct DeviceFormat {
  int frequency = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;
  int frames = 0;  // frames the device asks for at a time

  int frameBytes() const { return static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels; }
};

// Decodes an MP3 file to the device's PCM the way SDL_mixer's music stream does while it plays
// (mpg123 at the file's own rate and channels, then SDL's audio stream conversion, in the same
// slices), so that a track decoded ahead of time holds the samples the stream would have played.
// One decoder is used by one thread at a time; it may move between threads.
class Mp3PcmDecoder {
 public:
  ~Mp3PcmDecoder();
  Mp3PcmDecoder(const Mp3PcmDecoder&) = delete;
  Mp3PcmDecoder& operator=(const Mp3PcmDecoder&) = delete;

  // Whether the bytes start as an MP3 file does (an ID3 tag or a layer III frame header).
  static bool looksLikeMp3(const std::vector<std::uint8_t>& bytes);

  // Reads the first frame of `bytes` to learn the format; nullptr, with the reason, when mpg123
  // cannot. Cheap: nothing is decoded yet.
  static std::unique_ptr<Mp3PcmDecoder> open(std::vector<std::uint8_t> bytes, const DeviceFormat& device,
                                             std::string* reason);

  // The size of the whole decoded track in the device's format, from mpg123's length (exact with
  // a LAME tag, else estimated from the bitrate); 0 when mpg123 cannot tell.
  std::size_t estimatedPcmBytes() const { return estimatedBytes_; }

  // Decodes the whole track into `pcm`, asking `cancelled` between slices. False, with the
  // reason, when the stream is broken, when it grows past `limitBytes`, or when cancelled.
  bool decodeAll(std::vector<std::uint8_t>* pcm, std::size_t limitBytes,
                 const std::function<bool()>& cancelled, std::string* reason);

  // Gives the file's bytes back (to stream them instead); the decoder cannot decode afterwards.
  std::vector<std::uint8_t> releaseBytes();

  // The read position of mpg123's reader over the file's bytes; mpg123 keeps a pointer to it.
  struct Source {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
  };

 private:
  Mp3PcmDecoder() = default;

  Source source_;
  DeviceFormat device_;
  mpg123_handle* handle_ = nullptr;
  SDL_AudioStream* stream_ = nullptr;
  std::size_t estimatedBytes_ = 0;
};

}  // namespace sdl
