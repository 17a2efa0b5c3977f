#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/ParticleDescription.hpp"

namespace engine {

// One live particle. Positions are relative to the emitter, y up; colour channels 0..1.
struct Particle {
  float x = 0;
  float y = 0;
  float r = 0, g = 0, b = 0, a = 0;
  float deltaR = 0, deltaG = 0, deltaB = 0, deltaA = 0;  // per second
  float size = 0;
  float deltaSize = 0;
  float rotation = 0;  // degrees
  float deltaRotation = 0;
  float timeToLive = 0;
  // Gravity mode.
  float velocityX = 0;
  float velocityY = 0;
  float radialAcceleration = 0;
  float tangentialAcceleration = 0;
  // Radius mode: the particle circles (originX, originY).
  float originX = 0;
  float originY = 0;
  float angle = 0;  // radians
  float radiansPerSecond = 0;
  float radius = 0;
  float deltaRadius = 0;
};

// The simulation of a particle system, without drawing: emits particles at the description's
// rate into a fixed pool of maxParticles, ages, moves and colours them. Repeatable: the same seed
// and the same time steps give the same particles on every platform.
class ParticleEmitter {
 public:
  ParticleEmitter(const ParticleDescription& description, std::uint32_t seed);

  // Advances by dt seconds: emits first, then ages and moves every particle.
  void update(float dt);

  // Stops emitting now; the particles in flight live out their lives.
  void stopSystem();
  // Starts over: no particles, emitting from time 0 (the random sequence goes on).
  void resetSystem();

  // Still emitting (its duration has not run out and it was not stopped).
  bool isActive() const { return active_; }
  // Done emitting and every particle has died.
  bool isFinished() const { return !active_ && count_ == 0; }

  std::span<const Particle> particles() const { return {pool_.data(), count_}; }
  size_t getParticleCount() const { return count_; }
  size_t getCapacity() const { return pool_.size(); }
  float getElapsed() const { return elapsed_; }
  float getEmissionRate() const { return emissionRate_; }
  const ParticleDescription& getDescription() const { return description_; }

 private:
  float randomMinus1To1();
  void emitOne();

  ParticleDescription description_;
  std::vector<Particle> pool_;  // sized once; the first count_ are alive
  size_t count_ = 0;
  float emissionRate_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
  std::uint64_t randomState_;
};

}  // namespace engine
