// Feeds arbitrary text to the particle-description reader, and runs what it accepts for a second
// of simulated time, as a particle burst on the board would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ParticleDescription.hpp"
#include "engine/ParticleEmitter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto description = engine::parseParticleDescription(text, &error);
  if (!description) {
    if (error.empty()) {
      std::abort();  // a rejected description must say why
    }
    return 0;
  }
  if (description->maxParticles < 0 || (description->emitterType != engine::EmitterType::Gravity &&
                                        description->emitterType != engine::EmitterType::Radius)) {
    std::abort();
  }
  engine::ParticleEmitter emitter(*description, 1);
  for (int frame = 0; frame < 60; ++frame) {
    emitter.update(1.0f / 60.0f);
    if (emitter.getParticleCount() > emitter.getCapacity()) {
      std::abort();
    }
  }
  return 0;
}
