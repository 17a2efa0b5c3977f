#include "backends/sdl/SdlAudioEngine.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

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

int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The bytes of a sound file, read as every asset is (a regular file of bounded size, never
// blocking); nullopt, logged once, when it is missing or cannot be read.
std::optional<std::vector<std::uint8_t>> soundBytes(const std::string& fileName) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  if (files.fullPathForFilename(fileName).empty()) {
    engine::logOnce("Couldn't find sound %s", fileName.c_str());
    return std::nullopt;
  }
  std::string reason;
  std::optional<std::vector<std::uint8_t>> bytes = files.readFile(fileName, &reason);
  if (!bytes) {
    engine::logOnce("Couldn't load %s: %s", fileName.c_str(), reason.c_str());
  }
  return bytes;
}

SDL_RWops* memoryOf(const std::vector<std::uint8_t>& bytes) {
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

SdlAudioEngine::SdlAudioEngine() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::logOnce("No sound device, the game runs silent: %s", SDL_GetError());
    return;
  }
  // MP3 comes through mpg123; without it MP3 files fail to load one by one, which is logged then.
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kDeviceFrames) != 0) {
    engine::logOnce("No sound device, the game runs silent: %s", Mix_GetError());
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
}

SdlAudioEngine::~SdlAudioEngine() {
  if (!open_) {
    return;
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
  const Uint64 now = SDL_GetTicks64();
  if (music_ != nullptr || Mix_Playing(-1) != 0) {
    silentSince_ = now;
    return false;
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
    engine::logOnce("The sound device could not be opened again: %s", Mix_GetError());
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
  // Music is decoded as it plays, from these bytes: they live as long as the music does.
  musicBytes_ = std::move(*bytes);
  music_ = Mix_LoadMUS_RW(memoryOf(musicBytes_), 1);
  if (music_ == nullptr) {
    engine::logOnce("Couldn't load %s: %s", fileName.c_str(), Mix_GetError());
    return;
  }
  Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    engine::logOnce("Couldn't play %s: %s", fileName.c_str(), Mix_GetError());
  }
}

void SdlAudioEngine::stopBackgroundMusic() {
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
    engine::logOnce("Couldn't play %s: %s", fileName.c_str(), Mix_GetError());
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
}

void SdlAudioEngine::resumeAll() {
  if (!deviceOpen_) {
    return;
  }
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

bool SdlAudioEngine::isMusicPlaying() const {
  return deviceOpen_ && music_ != nullptr && Mix_PlayingMusic() != 0;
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
      engine::logOnce("Couldn't load %s: %s", fileName.c_str(), Mix_GetError());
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
