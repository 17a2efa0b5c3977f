#include "backends/sdl/SdlAudioEngine.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "backends/sdl/Mp3PcmDecoder.hpp"
#include "backends/sdl/MusicDecodeWorker.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace sdl {
namespace {

constexpr int kFirstChannelCount = 16;
constexpr int kMaxChannelCount = 256;
// Frames the device asks for at a time: 46 ms at 44.1 kHz, which bounds how late an effect can
// start, and SDL's sound thread wakes about 22 times a second to mix them.
constexpr int kDeviceFrames = 2048;
// With nothing sounding for this long (no music loaded, no effect playing) the device is closed,
// so that SDL's sound thread stops waking; the next sound opens it again.
constexpr Uint64 kSilenceBeforeClosingMs = 2000;
// A music track that would take more memory than this decoded is streamed instead (64 MiB is
// about six minutes of 44.1 kHz 16-bit stereo). The worker gives up past twice as much, should
// mpg123's estimate of the length be far off.
constexpr std::size_t kMaxDecodedMusicBytes = std::size_t{64} << 20;

int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The bytes of a sound file, read as every asset is (a regular file of bounded size, never
// blocking); nullopt, logged once, when it is missing or cannot be read.
std::optional<std::vector<std::uint8_t>> soundBytes(const std::string& fileName) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  if (files.fullPathForFilename(fileName).empty()) {
    engine::logWarningOnce("Couldn't find sound %s", fileName.c_str());
    return std::nullopt;
  }
  std::string reason;
  std::optional<std::vector<std::uint8_t>> bytes = files.readFile(fileName, &reason);
  if (!bytes) {
    engine::logWarningOnce("Couldn't load %s: %s", fileName.c_str(), reason.c_str());
  }
  return bytes;
}

SDL_RWops* memoryOf(const std::vector<std::uint8_t>& bytes) {
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

SdlAudioEngine::SdlAudioEngine() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::logWarningOnce("No sound device, the game runs silent: %s", SDL_GetError());
    return;
  }
  // MP3 comes through mpg123; without it MP3 files fail to load one by one, which is logged then.
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kDeviceFrames) != 0) {
    engine::logWarningOnce("No sound device, the game runs silent: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  deviceOpen_ = true;
  Mix_QuerySpec(&frequency_, &format_, &channelCount_);
  silentSince_ = SDL_GetTicks64();
  channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannelCount)));
  Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
  worker_ = std::make_unique<MusicDecodeWorker>(
      [this](std::uint64_t ticket, std::vector<std::uint8_t> pcm, std::string failure) {
        onMusicDecoded(ticket, std::move(pcm), std::move(failure));
      },
      2 * kMaxDecodedMusicBytes);
}

SdlAudioEngine::~SdlAudioEngine() {
  if (!open_) {
    return;
  }
  worker_.reset();  // joined before anything it hands tracks to goes
  if (musicHooked_) {
    Mix_HookMusic(nullptr, nullptr);
  }
  if (deviceOpen_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  if (music_ != nullptr) {
    Mix_FreeMusic(music_);
  }
  for (auto& [name, chunk] : chunks_) {
    if (chunk != nullptr) {
      Mix_FreeChunk(chunk);
    }
  }
  if (deviceOpen_) {
    Mix_CloseAudio();
  }
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioEngine::closeDeviceIfSilent() {
  if (!deviceOpen_) {
    return true;
  }
  logDecodeFailure();
  const Uint64 now = SDL_GetTicks64();
  if (music_ != nullptr || musicHooked_ || Mix_Playing(-1) != 0) {
    silentSince_ = now;
    return false;
  }
  if (!worker_->isIdle()) {
    return false;  // a cancelled decode still winds down
  }
  if (now - silentSince_ < kSilenceBeforeClosingMs) {
    return false;
  }
  Mix_CloseAudio();
  deviceOpen_ = false;
  return true;
}

bool SdlAudioEngine::openDevice() {
  if (deviceOpen_) {
    return true;
  }
  if (Mix_OpenAudio(frequency_, format_, channelCount_, kDeviceFrames) != 0) {
    engine::logWarningOnce("The sound device could not be opened again: %s", Mix_GetError());
    return false;
  }
  deviceOpen_ = true;
  silentSince_ = SDL_GetTicks64();
  int frequency = 0;
  Uint16 format = 0;
  int channelCount = 0;
  Mix_QuerySpec(&frequency, &format, &channelCount);
  if (frequency != frequency_ || format != format_ || channelCount != channelCount_) {
    // The effects were decoded for the old device: decoded again as they are next played.
    for (auto& [name, chunk] : chunks_) {
      if (chunk != nullptr) {
        Mix_FreeChunk(chunk);
      }
    }
    chunks_.clear();
    frequency_ = frequency;
    format_ = format;
    channelCount_ = channelCount;
  }
  channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(channels_.size()))),
                   Channel{});
  Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
  return true;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& fileName, bool loop) {
  if (!open_) {
    return;
  }
  stopBackgroundMusic();
  if (!openDevice()) {
    return;
  }
  std::optional<std::vector<std::uint8_t>> bytes = soundBytes(fileName);
  if (!bytes) {
    return;
  }
  if (Mp3PcmDecoder::looksLikeMp3(*bytes) && startDecodedMusic(fileName, *bytes, loop)) {
    return;
  }
  // Music is decoded as it plays, from these bytes: they live as long as the music does.
  musicBytes_ = std::move(*bytes);
  music_ = Mix_LoadMUS_RW(memoryOf(musicBytes_), 1);
  if (music_ == nullptr) {
    engine::logWarningOnce("Couldn't load %s: %s", fileName.c_str(), Mix_GetError());
    return;
  }
  Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    engine::logWarningOnce("Couldn't play %s: %s", fileName.c_str(), Mix_GetError());
  }
}

// SDL_mixer's music hook, on the sound thread: the stream holds silence, and the effects are
// mixed over it afterwards.
void SDLCALL SdlAudioEngine::mixSharedMusic(void* music, Uint8* stream, int length) {
  auto* shared = static_cast<SharedMusic*>(music);
  std::lock_guard<std::mutex> hold(shared->lock);
  shared->player.mix(stream, static_cast<std::size_t>(length));
}

bool SdlAudioEngine::startDecodedMusic(const std::string& fileName, std::vector<std::uint8_t>& bytes,
                                       bool loop) {
  const DeviceFormat device{frequency_, format_, channelCount_, kDeviceFrames};
  std::string reason;
  std::unique_ptr<Mp3PcmDecoder> decoder = Mp3PcmDecoder::open(std::move(bytes), device, &reason);
  if (decoder == nullptr) {
    engine::logWarningOnce("Couldn't load %s: %s", fileName.c_str(), reason.c_str());
    return true;  // SDL_mixer decodes MP3 with mpg123 too: it would fail alike
  }
  const std::size_t size = decoder->estimatedPcmBytes();
  if (size == 0 || size > kMaxDecodedMusicBytes) {
    bytes = decoder->releaseBytes();
    return false;
  }
  const std::uint64_t ticket = ++lastTicket_;
  {
    std::lock_guard<std::mutex> hold(decoded_.lock);
    decoded_.wantedTicket = ticket;
    decoded_.pending = true;
    decoded_.loop = loop;
    decoded_.format = format_;
    decoded_.player.setPaused(false);
    decoded_.player.setVolume(mixerVolume(getBackgroundMusicVolume()));
  }
  Mix_HookMusic(mixSharedMusic, &decoded_);
  musicHooked_ = true;
  decodedName_ = fileName;
  worker_->decode(ticket, std::move(decoder));
  return true;
}

void SdlAudioEngine::onMusicDecoded(std::uint64_t ticket, std::vector<std::uint8_t> pcm,
                                    std::string failure) {
  std::vector<std::uint8_t> unused;  // freed outside the lock
  std::lock_guard<std::mutex> hold(decoded_.lock);
  if (ticket == decoded_.wantedTicket && decoded_.pending) {
    decoded_.pending = false;
    if (failure.empty()) {
      unused = decoded_.player.start(std::move(pcm), decoded_.format, decoded_.loop);
    } else {
      decoded_.failure = std::move(failure);
      decoded_.hasFailure.store(true);
    }
  } else {
    unused = std::move(pcm);  // stopped or replaced meanwhile
  }
}

void SdlAudioEngine::logDecodeFailure() {
  if (!decoded_.hasFailure.load()) {
    return;
  }
  std::string failure;
  {
    std::lock_guard<std::mutex> hold(decoded_.lock);
    failure = std::exchange(decoded_.failure, {});
    decoded_.hasFailure.store(false);
  }
  engine::logWarningOnce("Couldn't decode %s: %s", decodedName_.c_str(), failure.c_str());
}

void SdlAudioEngine::stopBackgroundMusic() {
  logDecodeFailure();  // while decodedName_ still names the track that failed
  if (musicHooked_) {
    worker_->cancel();
    std::vector<std::uint8_t> track;  // freed outside the lock
    {
      std::lock_guard<std::mutex> hold(decoded_.lock);
      decoded_.wantedTicket = 0;
      decoded_.pending = false;
      track = decoded_.player.stop();
    }
    Mix_HookMusic(nullptr, nullptr);
    musicHooked_ = false;
  }
  if (music_ == nullptr) {
    return;
  }
  Mix_HaltMusic();  // the device is open while music is loaded
  Mix_FreeMusic(music_);
  music_ = nullptr;
  musicBytes_ = {};
}

unsigned int SdlAudioEngine::playEffect(const std::string& fileName, bool loop, float /*pitch*/, float pan,
                                        float gain) {
  if (!open_ || !openDevice()) {
    return 0;
  }
  silentSince_ = SDL_GetTicks64();
  Mix_Chunk* chunk = chunkFor(fileName);
  if (chunk == nullptr) {
    return 0;
  }
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 && static_cast<int>(channels_.size()) < kMaxChannelCount) {
    // Every channel is busy: make more rather than drop the sound.
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(channels_.size()) * 2)));
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel < 0) {
    engine::logWarningOnce("Couldn't play %s: %s", fileName.c_str(), Mix_GetError());
    return 0;
  }
  const float clampedGain = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
  const float clampedPan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  Channel& slot = channels_[static_cast<std::size_t>(channel)];
  slot = {nextId_++, clampedGain};
  Mix_Volume(channel, channelVolume(clampedGain));
  // Full on the side the sound leans to, fading on the other; centred is both at full.
  const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - clampedPan)));
  const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + clampedPan)));
  Mix_SetPanning(channel, left, right);
  return slot.id;
}

void SdlAudioEngine::stopEffect(unsigned int id) {
  const int channel = channelOf(id);
  if (channel >= 0) {
    Mix_HaltChannel(channel);
  }
}

void SdlAudioEngine::pauseAll() {
  if (!deviceOpen_) {
    return;
  }
  Mix_Pause(-1);
  Mix_PauseMusic();
  if (musicHooked_) {
    std::lock_guard<std::mutex> hold(decoded_.lock);
    decoded_.player.setPaused(true);
  }
}

void SdlAudioEngine::resumeAll() {
  if (!deviceOpen_) {
    return;
  }
  Mix_Resume(-1);
  Mix_ResumeMusic();
  if (musicHooked_) {
    std::lock_guard<std::mutex> hold(decoded_.lock);
    decoded_.player.setPaused(false);
  }
}

bool SdlAudioEngine::isMusicPlaying() const {
  if (!deviceOpen_) {
    return false;
  }
  if (musicHooked_) {
    std::lock_guard<std::mutex> hold(decoded_.lock);
    return decoded_.pending || decoded_.player.isPlaying();
  }
  return music_ != nullptr && Mix_PlayingMusic() != 0;
}

std::size_t SdlAudioEngine::decodedMusicBytes() const {
  if (!musicHooked_) {
    return 0;
  }
  std::lock_guard<std::mutex> hold(decoded_.lock);
  return decoded_.player.size();
}

bool SdlAudioEngine::isEffectPlaying(unsigned int id) const {
  return channelOf(id) >= 0;
}

int SdlAudioEngine::effectMixerVolume(unsigned int id) const {
  const int channel = channelOf(id);
  return channel >= 0 ? Mix_Volume(channel, -1) : -1;
}

int SdlAudioEngine::musicMixerVolume() const {
  return deviceOpen_ ? Mix_VolumeMusic(-1) : mixerVolume(getBackgroundMusicVolume());
}

void SdlAudioEngine::onBackgroundMusicVolumeChanged(float volume) {
  if (deviceOpen_) {
    Mix_VolumeMusic(mixerVolume(volume));
  }
  if (musicHooked_) {
    std::lock_guard<std::mutex> hold(decoded_.lock);
    decoded_.player.setVolume(mixerVolume(volume));
  }
}

void SdlAudioEngine::onEffectsVolumeChanged(float /*volume*/) {
  if (!deviceOpen_) {
    return;
  }
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    Mix_Volume(static_cast<int>(channel), channelVolume(channels_[channel].gain));
  }
}

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& fileName) {
  const auto found = chunks_.find(fileName);
  if (found != chunks_.end()) {
    return found->second;
  }
  Mix_Chunk* chunk = nullptr;
  if (const std::optional<std::vector<std::uint8_t>> bytes = soundBytes(fileName)) {
    chunk = Mix_LoadWAV_RW(memoryOf(*bytes), 1);  // decoded whole: the bytes may go
    if (chunk == nullptr) {
      engine::logWarningOnce("Couldn't load %s: %s", fileName.c_str(), Mix_GetError());
    }
  }
  chunks_.emplace(fileName, chunk);  // a failed file is remembered, so it is tried and logged once
  return chunk;
}

int SdlAudioEngine::channelOf(unsigned int id) const {
  if (!deviceOpen_ || id == 0) {
    return -1;
  }
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    if (channels_[channel].id == id) {
      return Mix_Playing(static_cast<int>(channel)) != 0 ? static_cast<int>(channel) : -1;
    }
  }
  return -1;
}

int SdlAudioEngine::channelVolume(float gain) const {
  return mixerVolume(getEffectsVolume() * gain);
}

}  // namespace sdl
