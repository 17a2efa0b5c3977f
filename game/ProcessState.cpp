/*
 * Takes the process-wide state down from its users to what they use: the director with its scenes
 * first, then the services and installed hooks, the caches and queued work, and last the settings,
 * file paths and plain globals. Nothing is built again here.
 */
#include "game/ProcessState.hpp"

#include <optional>

#include "app/PlayerState.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/AssetArrival.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/BitmapFontCache.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/MainThread.hpp"
#include "engine/MessageBox.hpp"
#include "engine/ParticleDescriptionCache.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/StaticCall.hpp"
#include "engine/TextureCache.hpp"
#include "platform/Services.hpp"

void resetProcessState() {
  // Scenes go first, while the services they may call still exist.
  engine::Director::reset();
  platform::resetServices();
  engine::StaticCall::unregisterAll();
  // Null takes the installed object out, as for the message box and the image decoder below, so a
  // next run that wants one has to install its own.
  engine::AudioEngine::install(nullptr);
  engine::MessageBox::install(nullptr);
  engine::TextureCache::resetInstance();
  engine::ImageDecoder::install(nullptr);
  engine::ParticleDescriptionCache::resetInstance();
  engine::BitmapFontCache::resetInstance();
  engine::clearMainThreadQueue();
  engine::AssetArrival::getInstance().reset();
  engine::SettingsStore::resetInstance();
  engine::FileUtils::resetInstance();
  engine::GLView::setGLContextAttrs({});
  resetPlayerState();
  setShuffleSeedForTesting(std::nullopt);
}
