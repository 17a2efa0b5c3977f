#include "backends/web/WebAudioEngine.hpp"

#include "backends/web/WebJs.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace web {

WebAudioEngine::WebAudioEngine() {
  velmoraAudioInit();
  velmoraAudioSetVolumes(getBackgroundMusicVolume(), getEffectsVolume());
}

std::string WebAudioEngine::resolve(const std::string& fileName) {
  std::string path = engine::FileUtils::getInstance().fullPathForFilename(fileName);
  if (path.empty()) {
    if (missingLogged_.insert(fileName).second) {
      engine::logWarning("Couldn't play %s: no such file", fileName.c_str());
    }
  }
  return path;
}

void WebAudioEngine::playBackgroundMusic(const std::string& fileName, bool loop) {
  stopBackgroundMusic();
  const std::string path = resolve(fileName);
  if (!path.empty()) {
    music_ = velmoraAudioPlay(path.c_str(), loop ? 1 : 0, 1, 1.0f, 1.0f, 0.0f);
  }
}

void WebAudioEngine::stopBackgroundMusic() {
  if (music_ != 0) {
    velmoraAudioStop(music_);
    music_ = 0;
  }
}

unsigned int WebAudioEngine::playEffect(const std::string& fileName, bool loop, float pitch, float pan,
                                        float gain) {
  const std::string path = resolve(fileName);
  if (path.empty()) {
    return 0;
  }
  return velmoraAudioPlay(path.c_str(), loop ? 1 : 0, 0, gain, pitch, pan);
}

void WebAudioEngine::stopEffect(unsigned int id) {
  velmoraAudioStop(id);
}

void WebAudioEngine::pauseAll() {
  velmoraAudioPause(1);
}

void WebAudioEngine::resumeAll() {
  velmoraAudioPause(0);
}

void WebAudioEngine::onBackgroundMusicVolumeChanged(float volume) {
  velmoraAudioSetVolumes(volume, getEffectsVolume());
}

void WebAudioEngine::onEffectsVolumeChanged(float volume) {
  velmoraAudioSetVolumes(getBackgroundMusicVolume(), volume);
}

}  // namespace web
