#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/ParticleDescription.hpp"

namespace engine {

// Loads particle descriptions by file name through FileUtils and keeps each after its first load.
class ParticleDescriptionCache {
 public:
  static ParticleDescriptionCache& getInstance();
  static void resetInstance();

  // The description of that file, or nullptr when it is missing or broken (logged once with the
  // file name and the reason). A texture name is made relative to the description's folder.
  std::shared_ptr<const ParticleDescription> load(const std::string& fileName);

  void removeAll() { descriptions_.clear(); }

 private:
  ParticleDescriptionCache() = default;

  std::map<std::string, std::shared_ptr<const ParticleDescription>, std::less<>> descriptions_;
};

}  // namespace engine
