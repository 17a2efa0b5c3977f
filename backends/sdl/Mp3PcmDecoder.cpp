/*
 * Turns an MP3 held in memory into PCM in the device's format: mpg123 decodes, an SDL audio stream
 * converts. open() gives mpg123 callbacks over source_, learns the output format and builds
 * stream_; decodeAll() then pumps slices from handle_ through stream_ into the caller's buffer
 * until both are drained. mpg123 keeps a pointer to source_, so the bytes have to stay in place
 * until the handle is closed. decodeAll() does not rewind, so it yields the track once.
 */
#include "backends/sdl/Mp3PcmDecoder.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

#include <SDL.h>
#include <mpg123.h>

namespace sdl {
namespace {

// Copies at most what is left and moves `at` past it; `at` stays within the size, so the
// subtraction cannot wrap. With 1000 bytes and `at` at 900, a request for 400 gives 100 and the
// next gives 0, which mpg123 takes as the end.
mpg123_ssize_t readSource(void* handle, void* into, std::size_t count) {
  auto* source = static_cast<Mp3PcmDecoder::Source*>(handle);
  const std::size_t left = source->bytes.size() - source->at;
  const std::size_t taken = count < left ? count : left;
  SDL_memcpy(into, source->bytes.data() + source->at, taken);
  source->at += taken;
  return static_cast<mpg123_ssize_t>(taken);
}

// Returns the new position, or -1 with `at` untouched for a target outside the bytes. From 300 of
// 1000, SEEK_CUR with 200 lands on 500; SEEK_END with 0 gives 1000, which is allowed because the
// next read then returns 0.
off_t seekSource(void* handle, off_t offset, int whence) {
  auto* source = static_cast<Mp3PcmDecoder::Source*>(handle);
  off_t base = 0;
  if (whence == SEEK_CUR) {
    base = static_cast<off_t>(source->at);
  } else if (whence == SEEK_END) {
    base = static_cast<off_t>(source->bytes.size());
  } else if (whence != SEEK_SET) {
    return -1;
  }
  const off_t target = base + offset;
  if (target < 0 || target > static_cast<off_t>(source->bytes.size())) {
    return -1;
  }
  source->at = static_cast<std::size_t>(target);
  return target;
}

void keepSource(void* /*handle*/) {}  // the decoder owns the bytes

// 0 stands for an encoding with no match here; streamFor() turns it into an error.
SDL_AudioFormat sdlFormatOf(int encoding) {
  switch (encoding) {
    case MPG123_ENC_SIGNED_8:
      return AUDIO_S8;
    case MPG123_ENC_UNSIGNED_8:
      return AUDIO_U8;
    case MPG123_ENC_SIGNED_16:
      return AUDIO_S16SYS;
    case MPG123_ENC_UNSIGNED_16:
      return AUDIO_U16SYS;
    case MPG123_ENC_SIGNED_32:
      return AUDIO_S32SYS;
    case MPG123_ENC_FLOAT_32:
      return AUDIO_F32SYS;
    default:
      return 0;
  }
}

// MPG123_ERR only says that the detail is stored in the handle; other codes can be put into words
// without one.
std::string mpg123Reason(mpg123_handle* handle, int result) {
  return result == MPG123_ERR && handle != nullptr ? mpg123_strerror(handle) : mpg123_plain_strerror(result);
}

// A new audio stream from mpg123's current output format to the device's.
SDL_AudioStream* streamFor(mpg123_handle* handle, const DeviceFormat& device, std::string* reason) {
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  const int result = mpg123_getformat(handle, &rate, &channels, &encoding);
  if (result != MPG123_OK) {
    *reason = mpg123Reason(handle, result);
    return nullptr;
  }
  const SDL_AudioFormat format = sdlFormatOf(encoding);
  if (format == 0 || (channels != 1 && channels != 2) || rate <= 0) {
    *reason = "unsupported output format";
    return nullptr;
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), static_cast<int>(rate), device.format,
                         static_cast<Uint8>(device.channels), device.frequency);
  if (stream == nullptr) {
    *reason = SDL_GetError();
  }
  return stream;
}

}  // namespace

// When open() fails part way, either pointer may still be null. This body runs before the members
// are destroyed, so source_ still exists while mpg123 closes its reader.
Mp3PcmDecoder::~Mp3PcmDecoder() {
  if (handle_ != nullptr) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
  if (stream_ != nullptr) {
    SDL_FreeAudioStream(stream_);
  }
}

// The bytes 0xff 0xfb pass: 0xfb & 0xe0 is 0xe0 and 0xfb & 0x06 is 0x02. 0xff 0xfd fails, since
// 0xfd & 0x06 is 0x04, another layer.
bool Mp3PcmDecoder::looksLikeMp3(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
    return true;
  }
  // An MPEG audio frame sync with layer III in the header's second byte.
  return bytes.size() >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0 && (bytes[1] & 0x06) == 0x02;
}

std::unique_ptr<Mp3PcmDecoder> Mp3PcmDecoder::open(std::vector<std::uint8_t> bytes,
                                                   const DeviceFormat& device, std::string* reason) {
  // mpg123_init is needed once in a process and is safe to repeat; SDL_mixer calls it too.
  static std::once_flag initialised;
  static int initResult = MPG123_OK;
  std::call_once(initialised, [] { initResult = mpg123_init(); });
  if (initResult != MPG123_OK) {
    *reason = mpg123_plain_strerror(initResult);
    return nullptr;
  }
  std::unique_ptr<Mp3PcmDecoder> decoder(new Mp3PcmDecoder());
  decoder->source_.bytes = std::move(bytes);
  decoder->device_ = device;
  int result = MPG123_OK;
  decoder->handle_ = mpg123_new(nullptr, &result);
  if (decoder->handle_ == nullptr) {
    *reason = mpg123_plain_strerror(result);
    return nullptr;
  }
  mpg123_handle* handle = decoder->handle_;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Every rate, channel count and encoding mpg123 offers, as SDL_mixer asks: mpg123 then picks
  // the same output as in the music stream, and SDL converts it alike.
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO,
                  MPG123_ENC_SIGNED_8 | MPG123_ENC_UNSIGNED_8 | MPG123_ENC_SIGNED_16 |
                      MPG123_ENC_UNSIGNED_16 | MPG123_ENC_SIGNED_32 | MPG123_ENC_FLOAT_32);
  }
  result = mpg123_replace_reader_handle(handle, readSource, seekSource, keepSource);
  if (result == MPG123_OK) {
    // source_ lives inside the heap object, so its address stays the same when the unique_ptr is
    // moved.
    result = mpg123_open_handle(handle, &decoder->source_);
  }
  if (result != MPG123_OK) {
    *reason = mpg123Reason(handle, result);
    return nullptr;
  }
  decoder->stream_ = streamFor(handle, device, reason);
  if (decoder->stream_ == nullptr) {
    return nullptr;
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  mpg123_getformat(handle, &rate, &channels, &encoding);
  const off_t samples = mpg123_length(handle);
  if (samples > 0) {
    // 441000 samples at 44100 Hz make 480000 frames on a 48000 Hz device; with the 1 added against
    // rounding down, that is 1920004 bytes at 4 bytes a frame. streamFor() has already refused a
    // rate of zero or less.
    const double frames = static_cast<double>(samples) * device.frequency / static_cast<double>(rate);
    decoder->estimatedBytes_ =
        static_cast<std::size_t>(frames + 1.0) * static_cast<std::size_t>(device.frameBytes());
  }
  return decoder;
}

// mpg123 is closed before the bytes leave, because its reader works on source_.
std::vector<std::uint8_t> Mp3PcmDecoder::releaseBytes() {
  mpg123_close(handle_);
  source_.at = 0;
  return std::exchange(source_.bytes, {});
}

bool Mp3PcmDecoder::decodeAll(std::vector<std::uint8_t>* pcm, std::size_t limitBytes,
                              const std::function<bool()>& cancelled, std::string* reason) {
  // The slice SDL_mixer's stream reads at a time: a device buffer of 16-bit stereo.
  std::vector<unsigned char> slice(static_cast<std::size_t>(device_.frames) * sizeof(Sint16) * 2);
  // An estimate over the limit is not refused here: only bytes really converted count against it.
  if (estimatedBytes_ > 0 && estimatedBytes_ <= limitBytes) {
    pcm->reserve(estimatedBytes_);
  }
  bool draining = false;
  while (true) {
    if (cancelled()) {
      *reason = "cancelled";
      return false;
    }
    if (!draining) {
      std::size_t amount = 0;
      const int result = mpg123_read(handle_, slice.data(), slice.size(), &amount);
      if (result != MPG123_OK && result != MPG123_DONE && result != MPG123_NEW_FORMAT) {
        *reason = mpg123Reason(handle_, result);
        return false;
      }
      // The read that reports the end may still carry the track's last samples.
      if (amount > 0 && SDL_AudioStreamPut(stream_, slice.data(), static_cast<int>(amount)) != 0) {
        *reason = SDL_GetError();
        return false;
      }
      // Not a failure: what follows has another rate, channel count or encoding, so the converter
      // is rebuilt for it.
      if (result == MPG123_NEW_FORMAT) {
        SDL_FreeAudioStream(stream_);
        stream_ = streamFor(handle_, device_, reason);
        if (stream_ == nullptr) {
          return false;
        }
      } else if (result == MPG123_DONE) {
        // The converter can hold back samples while it waits for more input; the flush releases
        // them, and later rounds only empty the stream.
        SDL_AudioStreamFlush(stream_);
        draining = true;
      }
    }
    const int available = SDL_AudioStreamAvailable(stream_);
    if (available > 0) {
      const std::size_t at = pcm->size();
      // Checked before growing, so `pcm` never passes the limit; a track of exactly limitBytes is
      // accepted.
      if (at + static_cast<std::size_t>(available) > limitBytes) {
        *reason = "longer than the decoded-track limit";
        return false;
      }
      pcm->resize(at + static_cast<std::size_t>(available));
      const int got = SDL_AudioStreamGet(stream_, pcm->data() + at, available);
      pcm->resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
    } else if (draining) {
      break;
    }
  }
  // Whole frames only, as the device plays them.
  const auto frameBytes = static_cast<std::size_t>(device_.frameBytes());
  // With 4-byte frames, 1003 bytes become 1000.
  pcm->resize(pcm->size() / frameBytes * frameBytes);
  if (pcm->capacity() - pcm->size() > (std::size_t{1} << 20)) {
    pcm->shrink_to_fit();  // the length was a poor estimate (a VBR file without a LAME tag)
  }
  return true;
}

}  // namespace sdl
