#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/AudioEngine.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sdl {

// The engine's audio through SDL2_mixer: one music stream (MP3, looping or not) and effects on
// mixer channels, each with its own gain and pan under the effects volume. SDL_mixer has no pitch
// control, so the pitch of an effect is ignored. Without a sound device every request is accepted
// and nothing is heard (logged once). A sound file that is missing or cannot be decoded is logged
// once with its name and then plays as nothing. Files are found through FileUtils.
class SdlAudioEngine final : public engine::AudioEngine {
 public:
  SdlAudioEngine();
  ~SdlAudioEngine() override;
  SdlAudioEngine(const SdlAudioEngine&) = delete;
  SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

  void playBackgroundMusic(const std::string& fileName, bool loop) override;
  void stopBackgroundMusic() override;
  unsigned int playEffect(const std::string& fileName, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned int id) override;
  void pauseAll() override;
  void resumeAll() override;

  // False when no sound device could be opened (the game runs silent).
  bool hasDevice() const { return open_; }
  bool isMusicPlaying() const;
  bool isEffectPlaying(unsigned int id) const;
  // The mixer volume (0..128) an effect plays at now, -1 when it does not play.
  int effectMixerVolume(unsigned int id) const;
  // The mixer volume (0..128) the music plays at.
  int musicMixerVolume() const;

 protected:
  void onBackgroundMusicVolumeChanged(float volume) override;
  void onEffectsVolumeChanged(float volume) override;

 private:
  struct Channel {
    unsigned int id = 0;
    float gain = 1.0f;
  };

  // The decoded effect, or nullptr when the file cannot be played (logged the first time).
  Mix_Chunk* chunkFor(const std::string& fileName);
  int channelOf(unsigned int id) const;
  int channelVolume(float gain) const;

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<Channel> channels_;
  Mix_Music* music_ = nullptr;
  std::vector<std::uint8_t> musicBytes_;  // the file music_ plays from
  unsigned int nextId_ = 1;
};

}  // namespace sdl
