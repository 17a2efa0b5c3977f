#pragma once

#include <set>
#include <string>

#include "engine/AudioEngine.hpp"

namespace web {

// Sound through the Web Audio API, MP3 decoded by the browser. Nothing is heard until the player
// first touches the page (browsers keep audio silent until then): effects asked for before that
// are dropped, and music asked for before that starts on the first touch.
class WebAudioEngine final : public engine::AudioEngine {
 public:
  WebAudioEngine();

  void playBackgroundMusic(const std::string& fileName, bool loop) override;
  void stopBackgroundMusic() override;
  unsigned int playEffect(const std::string& fileName, bool loop, float pitch, float pan,
                          float gain) override;
  void stopEffect(unsigned int id) override;
  void pauseAll() override;
  void resumeAll() override;

 protected:
  void onBackgroundMusicVolumeChanged(float volume) override;
  void onEffectsVolumeChanged(float volume) override;

 private:
  // The full path of a sound, or "" (logged once) when there is no such file.
  std::string resolve(const std::string& fileName);

  unsigned int music_ = 0;
  std::set<std::string> missingLogged_;
};

}  // namespace web
