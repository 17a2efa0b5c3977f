/*
 * Turns playback calls and volume changes into Request records appended to one list through add,
 * which fills in the kind and volume while the caller sets the other fields its kind needs. The
 * list can be looked at in place or emptied with takeRequests. Effect ids keep counting up across
 * takes, so a later stopEffect can still be matched to its playEffect.
 */
#include "engine/RecordingAudioEngine.hpp"

namespace engine {

// The reference points into the vector and holds only until the next add, so callers finish the
// request at once.
RecordingAudioEngine::Request& RecordingAudioEngine::add(Kind kind, float volume) {
  Request& request = requests_.emplace_back();
  request.kind = kind;
  request.volume = volume;
  return request;
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& fileName, bool loop) {
  Request& request = add(Kind::PlayMusic, getBackgroundMusicVolume());
  request.fileName = fileName;
  request.loop = loop;
}

void RecordingAudioEngine::stopBackgroundMusic() {
  add(Kind::StopMusic, getBackgroundMusicVolume());
}

unsigned int RecordingAudioEngine::playEffect(const std::string& fileName, bool loop, float pitch, float pan,
                                              float gain) {
  Request& request = add(Kind::PlayEffect, getEffectsVolume());
  request.fileName = fileName;
  request.loop = loop;
  request.pitch = pitch;
  request.pan = pan;
  request.gain = gain;
  request.id = nextId_++;
  return request.id;
}

// The id is recorded as given, with no check that a playEffect returned it.
void RecordingAudioEngine::stopEffect(unsigned int id) {
  add(Kind::StopEffect, getEffectsVolume()).id = id;
}

void RecordingAudioEngine::pauseAll() {
  add(Kind::PauseAll, 0);
}

void RecordingAudioEngine::resumeAll() {
  add(Kind::ResumeAll, 0);
}

void RecordingAudioEngine::onBackgroundMusicVolumeChanged(float volume) {
  add(Kind::SetMusicVolume, volume);
}

void RecordingAudioEngine::onEffectsVolumeChanged(float volume) {
  add(Kind::SetEffectsVolume, volume);
}

// Swapping with an empty vector hands over the storage without copying the requests.
std::vector<RecordingAudioEngine::Request> RecordingAudioEngine::takeRequests() {
  std::vector<Request> taken;
  taken.swap(requests_);
  return taken;
}

const char* RecordingAudioEngine::kindName(Kind kind) {
  switch (kind) {
    case Kind::PlayMusic:
      return "playMusic";
    case Kind::StopMusic:
      return "stopMusic";
    case Kind::PlayEffect:
      return "playEffect";
    case Kind::StopEffect:
      return "stopEffect";
    case Kind::PauseAll:
      return "pauseAll";
    case Kind::ResumeAll:
      return "resumeAll";
    case Kind::SetMusicVolume:
      return "setMusicVolume";
    case Kind::SetEffectsVolume:
      return "setEffectsVolume";
  }
  return "unknown";
}

}  // namespace engine
