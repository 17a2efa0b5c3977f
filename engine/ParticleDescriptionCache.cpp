/*
 * Keeps parsed particle descriptions in a singleton built on first use. A miss in the map runs
 * through reading, parsing and fixing up the texture path, after which the result is frozen as
 * const and shared with the callers. Only successes are stored, so a failed file is read again at
 * the next request.
 */
#include "engine/ParticleDescriptionCache.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

std::unique_ptr<ParticleDescriptionCache>& instanceSlot() {
  static std::unique_ptr<ParticleDescriptionCache> instance;
  return instance;
}

}  // namespace

ParticleDescriptionCache& ParticleDescriptionCache::getInstance() {
  std::unique_ptr<ParticleDescriptionCache>& slot = instanceSlot();
  if (!slot) {
    slot.reset(new ParticleDescriptionCache());
  }
  return *slot;
}

// Descriptions already handed out survive through their shared pointers, but references from
// getInstance() do not; the next call builds an empty cache.
void ParticleDescriptionCache::resetInstance() {
  instanceSlot().reset();
}

std::shared_ptr<const ParticleDescription> ParticleDescriptionCache::load(const std::string& fileName) {
  const auto found = descriptions_.find(fileName);
  if (found != descriptions_.end()) {
    return found->second;
  }
  std::string reason;
  const std::optional<std::string> text = FileUtils::getInstance().readText(fileName, &reason);
  std::optional<ParticleDescription> description;
  if (text) {
    description = parseParticleDescription(*text, &reason);
  }
  if (!description) {
    logWarningOnce("Couldn't load the particle description %s: %s", fileName.c_str(), reason.c_str());
    return nullptr;
  }
  description->fileName = fileName;
  const size_t slash = fileName.rfind('/');
  std::string& texture = description->textureFileName;
  // "fx/snow.plist" naming "flake.png" gives "fx/flake.png". An empty name must stay empty, since
  // ParticleSystem takes that to mean no picture.
  if (slash != std::string::npos && !texture.empty() && texture.front() != '/') {
    texture = fileName.substr(0, slash + 1) + texture;
  }
  auto shared = std::make_shared<const ParticleDescription>(std::move(*description));
  descriptions_.emplace(fileName, shared);
  return shared;
}

namespace {

// Put back by resetProcessState().
const ProcessReset kParticleDescriptionCacheReset{ResetStage::Rest, &ParticleDescriptionCache::resetInstance};

}  // namespace

}  // namespace engine
