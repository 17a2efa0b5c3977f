/*
 * Keeps the one audio engine of the process in a slot filled on first use, and clamps both volumes
 * before the engine's own hooks hear of them.
 */
#include "engine/AudioEngine.hpp"

#include <algorithm>

#include "engine/NullAudioEngine.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

std::unique_ptr<AudioEngine>& instanceSlot() {
  static std::unique_ptr<AudioEngine> instance;
  return instance;
}

float clampVolume(float volume) {
  // NaN fails the comparison and so takes the 0 branch; 1.7 gives 1 and -0.2 gives 0.
  return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}  // NaN too

}  // namespace

AudioEngine& AudioEngine::getInstance() {
  std::unique_ptr<AudioEngine>& slot = instanceSlot();
  if (!slot) {
    slot = std::make_unique<NullAudioEngine>();
  }
  return *slot;
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
  // Volumes live in the engine object, so a new engine starts at 1.0 for both.
  instanceSlot() = std::move(engine);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  onBackgroundMusicVolumeChanged(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  onEffectsVolumeChanged(effectsVolume_);
}

namespace {

// Put back by resetProcessState().
const ProcessReset kAudioEngineReset{ResetStage::Rest, [] { AudioEngine::install(nullptr); }};

}  // namespace

}  // namespace engine
