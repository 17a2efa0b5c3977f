#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class EmitterType { Gravity = 0, Radius = 1 };

struct ParticleColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

// What a particle description file (the XML property list particle editors write) says about a
// system. Angles are in degrees, times in seconds, colour channels from 0 to 1, distances in design
// units. Every field has the value a file without that key gets.
struct ParticleDescription {
  std::string fileName;  // the name it was loaded by; log lines use it

  int maxParticles = 100;  // the size of the particle pool
  float duration = -1;     // how long it emits; negative: for ever
  EmitterType emitterType = EmitterType::Gravity;
  float emissionRate = 0;  // particles per second; 0: maxParticles / particleLifespan

  float angle = 90;  // direction of emission (gravity) or starting angle (radius)
  float angleVariance = 0;
  float particleLifespan = 1;
  float particleLifespanVariance = 0;
  float startParticleSize = 16;
  float startParticleSizeVariance = 0;
  float finishParticleSize = -1;  // negative: each particle keeps its starting size
  float finishParticleSizeVariance = 0;
  ParticleColor startColor{1, 1, 1, 1};
  ParticleColor startColorVariance;
  ParticleColor finishColor{1, 1, 1, 0};
  ParticleColor finishColorVariance;
  // Where the editor put the emitter; a system emits at its own node position instead.
  float sourcePositionX = 0;
  float sourcePositionY = 0;
  float sourcePositionVarianceX = 0;  // particles start this far around the emitter
  float sourcePositionVarianceY = 0;
  float rotationStart = 0;  // each particle's own spin, degrees
  float rotationStartVariance = 0;
  float rotationEnd = 0;
  float rotationEndVariance = 0;

  // Gravity mode.
  float speed = 0;
  float speedVariance = 0;
  float gravityX = 0;
  float gravityY = 0;
  float radialAcceleration = 0;
  float radialAccelVariance = 0;
  float tangentialAcceleration = 0;
  float tangentialAccelVariance = 0;

  // Radius mode: particles circle the emitter, from maxRadius to minRadius over their life.
  float maxRadius = 0;
  float maxRadiusVariance = 0;
  float minRadius = 0;
  float minRadiusVariance = 0;
  float rotatePerSecond = 0;  // degrees per second around the emitter
  float rotatePerSecondVariance = 0;

  // OpenGL blend factors as editors write them: 770 source alpha, 771 one minus source alpha, 1 one.
  int blendFuncSource = 770;
  int blendFuncDestination = 771;

  std::string textureFileName;  // empty when the file names no picture
};

// Parses the property list. Unknown keys are ignored (key names are matched without regard to case,
// as editors differ); bad XML, a value that is not a number where one is needed, an emitter type
// other than 0 or 1 or a negative particle count rejects it: nullopt with the reason in `error`.
std::optional<ParticleDescription> parseParticleDescription(std::string_view text, std::string* error);

}  // namespace engine
