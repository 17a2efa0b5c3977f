#include "tools/assetgen/Particles.hpp"

namespace assetgen {

void addParticles(AssetSet&) {}

}  // namespace assetgen
