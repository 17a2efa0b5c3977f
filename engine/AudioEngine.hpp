#pragma once

#include <memory>
#include <string>

namespace engine {

// Plays the game's sounds: one looping background music and any number of one-shot or looping
// effects, under two volumes from 0.0 to 1.0. A volume of 0 silences a sound but never stops it
// from starting, so turning the volume up later is heard at once. A file that cannot be played is
// logged once by the implementation and plays as nothing.
class AudioEngine {
 public:
  // The installed engine; a NullAudioEngine until a backend installs its own.
  static AudioEngine& getInstance();
  // Installs `engine` (nullptr: back to the null engine). The old engine is destroyed.
  static void install(std::unique_ptr<AudioEngine> engine);

  virtual ~AudioEngine() = default;

  virtual void playBackgroundMusic(const std::string& fileName, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  // Returns an id for the started effect, 0 when nothing could be started.
  virtual unsigned int playEffect(const std::string& fileName, bool loop = false, float pitch = 1.0f,
                                  float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(unsigned int id) = 0;

  // The application went to the background / came back.
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;

  // Volumes are clamped to 0.0..1.0 (anything not a number counts as 0).
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }

 protected:
  // Called with the clamped volume after it changed.
  virtual void onBackgroundMusicVolumeChanged(float /*volume*/) {}
  virtual void onEffectsVolumeChanged(float /*volume*/) {}

 private:
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
