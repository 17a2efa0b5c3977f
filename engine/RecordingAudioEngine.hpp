#pragma once

#include <string>
#include <vector>

#include "engine/AudioEngine.hpp"

namespace engine {

// Plays nothing and lists every request in order, with the volume in force when it was made, so
// tests and the headless driver can check what would have been heard.
class RecordingAudioEngine final : public AudioEngine {
 public:
  enum class Kind {
    PlayMusic,
    StopMusic,
    PlayEffect,
    StopEffect,
    PauseAll,
    ResumeAll,
    SetMusicVolume,
    SetEffectsVolume,
  };

  struct Request {
    Kind kind = Kind::PlayMusic;
    std::string fileName;  // play requests
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 1.0f;  // the music or effects volume when the request was made (0 for pause/resume)
    unsigned int id = 0;  // effect requests
  };

  void playBackgroundMusic(const std::string& fileName, bool loop) override;
  void stopBackgroundMusic() override;
  unsigned int playEffect(const std::string& fileName, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned int id) override;
  void pauseAll() override;
  void resumeAll() override;

  const std::vector<Request>& requests() const { return requests_; }
  // The requests since the last call, oldest first; clears the list.
  std::vector<Request> takeRequests();

  static const char* kindName(Kind kind);

 protected:
  void onBackgroundMusicVolumeChanged(float volume) override;
  void onEffectsVolumeChanged(float volume) override;

 private:
  Request& add(Kind kind, float volume);

  std::vector<Request> requests_;
  unsigned int nextId_ = 1;
};

}  // namespace engine
