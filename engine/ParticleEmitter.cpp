/*
 * Simulates particles in a pool whose size is fixed at construction. update emits what the elapsed
 * time allows, checks the duration, then ages and moves the live particles, which fill the first
 * count_ slots. emitOne draws a particle's starting values and turns its end values into changes
 * per second, so update only has to add them up. The random draws come from one state, so adding,
 * dropping or reordering a draw changes the particles that follow.
 */
#include "engine/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

float clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// A rate from the description wins. Otherwise the pool size is divided by the lifespan: 100
// particles living 2 seconds give 50 a second. With neither above zero the rate stays 0 and
// nothing is emitted.
ParticleEmitter::ParticleEmitter(const ParticleDescription& description, std::uint32_t seed)
    : description_(description),
      pool_(static_cast<size_t>(std::max(0, description.maxParticles))),
      randomState_(seed) {
  if (description_.emissionRate > 0) {
    emissionRate_ = description_.emissionRate;
  } else if (description_.particleLifespan > 0) {
    // Enough to keep the pool full once the first particles start dying.
    emissionRate_ = static_cast<float>(pool_.size()) / description_.particleLifespan;
  }
}

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
float ParticleEmitter::randomMinus1To1() {
  randomState_ += 0x9e3779b97f4a7c15ull;
  std::uint64_t z = randomState_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly, and dividing by 2 to the 53rd gives a number from 0 to
  // 1, which is then stretched to the range -1 to 1.
  return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740992.0 * 2.0 - 1.0);
}

// Needs a free slot: update checks count_ against the pool size before each call, and there is no
// check here.
void ParticleEmitter::emitOne() {
  const ParticleDescription& d = description_;
  Particle& p = pool_[count_++];
  // The slot may hold a dead particle's values, and the branches below don't set every field, so
  // it is cleared first.
  p = Particle{};

  // The lifetime is drawn first because the rates below are divided by it. Alpha going from 1 to 0
  // over 2 seconds becomes -0.5 a second, and a lifetime of 0 gives rates of 0 instead of a
  // division by zero.
  p.timeToLive = std::max(0.0f, d.particleLifespan + d.particleLifespanVariance * randomMinus1To1());
  const float life = p.timeToLive;
  auto perSecond = [life](float change) { return life > 0 ? change / life : 0.0f; };

  p.originX = d.sourcePositionVarianceX * randomMinus1To1();
  p.originY = d.sourcePositionVarianceY * randomMinus1To1();
  p.x = p.originX;
  p.y = p.originY;

  // Braced initialisers are evaluated from left to right, so the four draws happen in the same
  // order with every compiler. Function arguments would not promise that.
  const ParticleColor start{clamp01(d.startColor.r + d.startColorVariance.r * randomMinus1To1()),
                            clamp01(d.startColor.g + d.startColorVariance.g * randomMinus1To1()),
                            clamp01(d.startColor.b + d.startColorVariance.b * randomMinus1To1()),
                            clamp01(d.startColor.a + d.startColorVariance.a * randomMinus1To1())};
  const ParticleColor end{clamp01(d.finishColor.r + d.finishColorVariance.r * randomMinus1To1()),
                          clamp01(d.finishColor.g + d.finishColorVariance.g * randomMinus1To1()),
                          clamp01(d.finishColor.b + d.finishColorVariance.b * randomMinus1To1()),
                          clamp01(d.finishColor.a + d.finishColorVariance.a * randomMinus1To1())};
  p.r = start.r;
  p.g = start.g;
  p.b = start.b;
  p.a = start.a;
  p.deltaR = perSecond(end.r - start.r);
  p.deltaG = perSecond(end.g - start.g);
  p.deltaB = perSecond(end.b - start.b);
  p.deltaA = perSecond(end.a - start.a);

  p.size = std::max(0.0f, d.startParticleSize + d.startParticleSizeVariance * randomMinus1To1());
  // A negative end size leaves deltaSize at 0, so the size stays constant. It also skips one
  // random draw.
  if (d.finishParticleSize >= 0) {
    const float endSize =
        std::max(0.0f, d.finishParticleSize + d.finishParticleSizeVariance * randomMinus1To1());
    p.deltaSize = perSecond(endSize - p.size);
  }

  p.rotation = d.rotationStart + d.rotationStartVariance * randomMinus1To1();
  const float endRotation = d.rotationEnd + d.rotationEndVariance * randomMinus1To1();
  p.deltaRotation = perSecond(endRotation - p.rotation);

  const float angle = (d.angle + d.angleVariance * randomMinus1To1()) * kRadiansPerDegree;
  if (d.emitterType == EmitterType::Gravity) {
    const float speed = d.speed + d.speedVariance * randomMinus1To1();
    p.velocityX = std::cos(angle) * speed;
    p.velocityY = std::sin(angle) * speed;
    p.radialAcceleration = d.radialAcceleration + d.radialAccelVariance * randomMinus1To1();
    p.tangentialAcceleration = d.tangentialAcceleration + d.tangentialAccelVariance * randomMinus1To1();
  } else {
    const float startRadius = d.maxRadius + d.maxRadiusVariance * randomMinus1To1();
    const float endRadius = d.minRadius + d.minRadiusVariance * randomMinus1To1();
    p.angle = angle;
    p.radius = startRadius;
    p.deltaRadius = perSecond(endRadius - startRadius);
    p.radiansPerSecond =
        (d.rotatePerSecond + d.rotatePerSecondVariance * randomMinus1To1()) * kRadiansPerDegree;
    p.x = p.originX + std::cos(p.angle) * p.radius;
    p.y = p.originY + std::sin(p.angle) * p.radius;
  }
}

void ParticleEmitter::update(float dt) {
  if (dt < 0) {
    dt = 0;
  }
  if (active_) {
    if (emissionRate_ > 0) {
      const float interval = 1.0f / emissionRate_;
      // Time only counts towards the next particle while there is room for it.
      if (count_ < pool_.size()) {
        emitCounter_ += dt;
      }
      // At 50 particles a second the interval is 0.02. A step of 0.05 emits two and leaves 0.01
      // for the next step, so the rate holds on average whatever the frame time.
      while (count_ < pool_.size() && emitCounter_ >= interval) {
        emitOne();
        emitCounter_ -= interval;
      }
    }
    elapsed_ += dt;
    // Tested after emitting, so a duration of 0 still lets one step emit. A negative duration
    // never ends.
    if (description_.duration >= 0 && elapsed_ >= description_.duration) {
      stopSystem();
    }
  }

  const ParticleDescription& d = description_;
  // The index moves on only for a survivor. After a removal the same slot holds the former last
  // particle, which has not been aged in this step yet.
  for (size_t i = 0; i < count_;) {
    Particle& p = pool_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Swap the last live particle in: the pool never moves or grows.
      p = pool_[count_ - 1];
      --count_;
      continue;
    }
    if (d.emitterType == EmitterType::Gravity) {
      float radialX = 0;
      float radialY = 0;
      const float distance = std::sqrt(p.x * p.x + p.y * p.y);
      // A particle exactly on the emitter has no direction away from it, so only gravity acts on
      // it; dividing by the distance would give NaN.
      if (distance > 0) {
        radialX = p.x / distance;
        radialY = p.y / distance;
      }
      // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
      const float tangentialX = -radialY;
      const float tangentialY = radialX;
      const float accelerationX =
          radialX * p.radialAcceleration + tangentialX * p.tangentialAcceleration + d.gravityX;
      const float accelerationY =
          radialY * p.radialAcceleration + tangentialY * p.tangentialAcceleration + d.gravityY;
      // Velocity changes before position, so the new speed counts in this step already. From rest
      // with gravity -100 and a step of 0.1, the speed becomes -10 and the particle moves by -1.
      p.velocityX += accelerationX * dt;
      p.velocityY += accelerationY * dt;
      p.x += p.velocityX * dt;
      p.y += p.velocityY * dt;
    } else {
      p.angle += p.radiansPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.x = p.originX + std::cos(p.angle) * p.radius;
      p.y = p.originY + std::sin(p.angle) * p.radius;
    }
    // The last step can overshoot the end colour, and ParticleSystem converts channels to bytes on
    // the understanding that they lie between 0 and 1.
    p.r = clamp01(p.r + p.deltaR * dt);
    p.g = clamp01(p.g + p.deltaG * dt);
    p.b = clamp01(p.b + p.deltaB * dt);
    p.a = clamp01(p.a + p.deltaA * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
}

void ParticleEmitter::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

// Setting the count to 0 is enough to drop the particles, since emitOne clears a slot before using
// it. The pool and the rate stay as they were.
void ParticleEmitter::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
}

}  // namespace engine
