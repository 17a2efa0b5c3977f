/*
 * Passes the engine's sound requests to the page's audio script, which does the playing. Both play
 * methods go through resolve() for a path, and an empty path means nothing is played. The page
 * names each sound by an id, with 0 for none; the music's id is kept in music_, while an effect's
 * id goes back to the caller.
 */
#include "backends/web/WebAudioEngine.hpp"

#include <algorithm>

#include "backends/web/WebJs.hpp"
#include "engine/AssetArrival.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace web {
namespace {

// A sound the manifest lists that comes with the assets still on their way (the title's music).
bool onItsWay(const std::string& fileName) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  const engine::AssetManifest* manifest = files.getAssetManifest();
  // The check for search paths also protects resolve(), which takes the first one without looking.
  return !engine::AssetArrival::getInstance().allHere() && manifest != nullptr &&
         !files.getSearchPaths().empty() &&
         std::find(manifest->files.begin(), manifest->files.end(), fileName) != manifest->files.end();
}

}  // namespace

WebAudioEngine::WebAudioEngine() {
  velmoraAudioInit();
  velmoraAudioSetVolumes(getBackgroundMusicVolume(), getEffectsVolume());
}

std::string WebAudioEngine::resolve(const std::string& fileName) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  std::string path = files.fullPathForFilename(fileName);
  // Tested before the warning, so a sound still arriving is not logged as missing.
  if (path.empty() && onItsWay(fileName)) {
    // The page plays it once the rest of the assets has arrived (js/sound.js).
    return files.getSearchPaths().front() + fileName;
  }
  if (path.empty()) {
    // insert() reports true only for a new name, which limits the warning to one for each file.
    if (missingLogged_.insert(fileName).second) {
      engine::logWarning("Couldn't play %s: no such file", fileName.c_str());
    }
  }
  return path;
}

void WebAudioEngine::playBackgroundMusic(const std::string& fileName, bool loop) {
  // The old music stops even when the new file is not found, which leaves silence.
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
  // The page takes gain, pitch, pan, while this method's parameters come as pitch, pan, gain. The
  // 0 before them marks an effect, where music passes 1.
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

// The page takes both volumes in one call, so the unchanged one is read back and sent along.
void WebAudioEngine::onBackgroundMusicVolumeChanged(float volume) {
  velmoraAudioSetVolumes(volume, getEffectsVolume());
}

void WebAudioEngine::onEffectsVolumeChanged(float volume) {
  velmoraAudioSetVolumes(getBackgroundMusicVolume(), volume);
}

}  // namespace web
