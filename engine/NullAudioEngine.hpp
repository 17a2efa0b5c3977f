#pragma once

#include "engine/AudioEngine.hpp"

namespace engine {

// Plays nothing and remembers only the volumes: for tests, for a machine without a sound device
// and for a browser page that has not been tapped yet.
class NullAudioEngine final : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string&, bool) override {}
  void stopBackgroundMusic() override {}
  unsigned int playEffect(const std::string&, bool, float, float, float) override { return 0; }
  void stopEffect(unsigned int) override {}
  void pauseAll() override {}
  void resumeAll() override {}
};

}  // namespace engine
