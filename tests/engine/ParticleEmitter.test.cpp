/*
 * Checks the particle simulation without any drawing: emission rate, pool size, end of life,
 * motion in both modes, interpolation and random variation. Each test fills a description, builds
 * an emitter with a fixed seed and advances it in equal small steps, then reads the particle pool.
 * The emitter works on a pool of fixed capacity, and it is finished once emission has ended and
 * the last particle has died.
 */
#include "engine/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.hpp"

namespace {

// Steps of 1/64 s are exact in binary, so ages and interpolations come out exact.
constexpr float kStep = 1.0f / 64.0f;

// Rounds to whole steps: 0.5 s is 32 steps, while 0.3 s is 19.2 and becomes 19. Rounding also
// protects against a quotient that falls just below a whole number.
void run(engine::ParticleEmitter& emitter, float seconds) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
    emitter.update(kStep);
  }
}

// One particle per step, no variance: every particle is predictable.
engine::ParticleDescription plain() {
  engine::ParticleDescription d;
  d.maxParticles = 1;
  d.emissionRate = 64;
  d.particleLifespan = 1;
  d.angle = 0;
  return d;
}

// Without a rate of its own the emitter uses capacity over lifespan, 32 / 2 = 16. That makes 8
// particles after 0.5 s and 24 after 1.5 s, before the first one dies at 2 s.
TEST(ParticleEmitterTest, EmitsAtItsRateIntoAFixedPool) {
  engine::ParticleDescription d;
  d.maxParticles = 32;
  d.particleLifespan = 2;  // 16 particles a second
  engine::ParticleEmitter emitter(d, 1);
  EXPECT_FLOAT_EQ(emitter.getEmissionRate(), 16);
  EXPECT_EQ(emitter.getCapacity(), 32u);
  run(emitter, 0.5f);
  EXPECT_EQ(emitter.getParticleCount(), 8u);
  run(emitter, 1.0f);
  EXPECT_EQ(emitter.getParticleCount(), 24u);
  const engine::Particle* first = emitter.particles().data();
  size_t most = 0;
  // Ten more seconds, so the pool goes through many deaths and new particles while its size and
  // address are watched.
  for (int step = 0; step < 640; ++step) {
    emitter.update(kStep);
    most = std::max(most, emitter.getParticleCount());
  }
  EXPECT_EQ(most, 32u) << "the pool fills up, and never holds more";
  EXPECT_EQ(emitter.particles().data(), first) << "the pool never moves";
  EXPECT_TRUE(emitter.isActive());
  EXPECT_FALSE(emitter.isFinished()) << "a system without a duration runs until stopped";
}

// 40 a second for 0.25 s makes 10 particles. The next 19 steps pass the 0.5 s life of the earliest
// but not of the latest; the last 16 bring the total to 51 steps, about 0.8 s, beyond the 0.75 s
// by which the last must be dead.
TEST(ParticleEmitterTest, FinishesWhenItsDurationIsOverAndTheLastParticleDies) {
  engine::ParticleDescription d;
  d.maxParticles = 20;
  d.particleLifespan = 0.5f;  // 40 a second
  d.duration = 0.25f;
  engine::ParticleEmitter emitter(d, 1);
  run(emitter, 0.25f);
  EXPECT_FALSE(emitter.isActive()) << "emission ends with the duration";
  EXPECT_EQ(emitter.getParticleCount(), 10u);
  EXPECT_FALSE(emitter.isFinished()) << "particles are still flying";
  run(emitter, 0.3f);
  EXPECT_FALSE(emitter.isFinished());
  EXPECT_LT(emitter.getParticleCount(), 10u) << "the first particles have died";
  run(emitter, 0.25f);
  EXPECT_EQ(emitter.getParticleCount(), 0u);
  EXPECT_TRUE(emitter.isFinished());
}

TEST(ParticleEmitterTest, StopSystemEndsEmissionAtOnceAndLetsParticlesLiveOut) {
  engine::ParticleDescription d;
  d.maxParticles = 64;
  d.particleLifespan = 1;
  engine::ParticleEmitter emitter(d, 1);
  run(emitter, 0.5f);
  const size_t flying = emitter.getParticleCount();
  ASSERT_GT(flying, 0u);
  emitter.stopSystem();
  EXPECT_FALSE(emitter.isActive());
  // One step is short enough that none of the particles, at most half a second old, can die, so an
  // unchanged count means that nothing new came either.
  emitter.update(kStep);
  EXPECT_EQ(emitter.getParticleCount(), flying) << "no particle is emitted after the stop";
  EXPECT_FALSE(emitter.isFinished());
  run(emitter, 1.0f);
  EXPECT_TRUE(emitter.isFinished());

  engine::ParticleEmitter stoppedAtOnce(d, 1);
  stoppedAtOnce.stopSystem();
  stoppedAtOnce.update(kStep);
  EXPECT_TRUE(stoppedAtOnce.isFinished()) << "stopped before the first particle: finished at once";

  emitter.resetSystem();
  EXPECT_TRUE(emitter.isActive());
  run(emitter, 0.5f);
  // The same count after the same time shows that no elapsed time or part of a particle was
  // carried over from the first run.
  EXPECT_EQ(emitter.getParticleCount(), flying) << "a reset system emits again from the start";
}

// Expects 32 full steps of motion, so the particle already moves in the step that emits it. The
// sum gives y = -8.25, where the continuous formula would give -8; changing the order of the
// velocity and position updates would change this number.
TEST(ParticleEmitterTest, GravityModeMovesWithSpeedAndGravity) {
  engine::ParticleDescription d = plain();
  d.speed = 100;
  d.gravityY = -64;
  engine::ParticleEmitter emitter(d, 1);
  run(emitter, 0.5f);
  ASSERT_EQ(emitter.getParticleCount(), 1u);
  const engine::Particle& p = emitter.particles()[0];
  EXPECT_NEAR(p.x, 50, 1e-3) << "speed 100 along angle 0 for half a second";
  // Velocity is updated before position each step: y = -g dt^2 n(n+1)/2 for n = 32 steps.
  EXPECT_NEAR(p.y, -64.0 * kStep * kStep * 32 * 33 / 2, 1e-3);
  EXPECT_NEAR(p.velocityY, -32, 1e-3);
}

// The start varies along x alone, so the outward direction lies on that axis and y has to stay 0.
TEST(ParticleEmitterTest, RadialAccelerationPushesAwayFromTheEmitter) {
  engine::ParticleDescription d = plain();
  d.sourcePositionVarianceX = 10;  // starts somewhere on the x axis
  d.radialAcceleration = 200;
  engine::ParticleEmitter emitter(d, 7);
  emitter.update(kStep);
  const float startX = emitter.particles()[0].x;
  // At the emitter itself there would be no outward direction to push in.
  ASSERT_NE(startX, 0);
  run(emitter, 0.5f);
  const engine::Particle& p = emitter.particles()[0];
  // The push alone adds about 200 x 0.5 x 0.5 / 2 = 25, well over the 10 asked for.
  EXPECT_GT(std::fabs(p.x), std::fabs(startX) + 10);
  EXPECT_EQ(std::signbit(p.x), std::signbit(startX)) << "outwards, on the side it started";
  EXPECT_FLOAT_EQ(p.y, 0);

  d.radialAcceleration = 0;
  d.tangentialAcceleration = 200;
  // The same seed gives the same starting point, so only the kind of acceleration differs.
  engine::ParticleEmitter turning(d, 7);
  run(turning, 0.5f);
  EXPECT_NE(turning.particles()[0].y, 0) << "tangential acceleration turns it off the axis";
}

// Radius and angle are driven by age here, and the position is computed from them: after half of
// the 1 s life the angle is 45 degrees, so x and y are both about 42.4.
TEST(ParticleEmitterTest, RadiusModeCirclesFromMaxToMinRadius) {
  engine::ParticleDescription d = plain();
  d.emitterType = engine::EmitterType::Radius;
  d.maxRadius = 100;
  d.minRadius = 20;
  d.rotatePerSecond = 90;
  engine::ParticleEmitter emitter(d, 1);
  run(emitter, 0.5f);
  const engine::Particle& p = emitter.particles()[0];
  EXPECT_NEAR(p.radius, 60, 1e-3) << "half way from 100 to 20";
  EXPECT_NEAR(p.x, 60 * std::cos(45 * M_PI / 180), 1e-3);
  EXPECT_NEAR(p.y, 60 * std::sin(45 * M_PI / 180), 1e-3);
}

// Values are read at half the lifespan. Red falls, green rises and blue goes from 0.25 to 0.75, so
// all channels meet at 0.5.
TEST(ParticleEmitterTest, ColourSizeAndRotationMoveFromStartToFinish) {
  engine::ParticleDescription d = plain();
  d.startColor = {1, 0, 0.25f, 1};
  d.finishColor = {0, 1, 0.75f, 0};
  d.startParticleSize = 10;
  d.finishParticleSize = 30;
  d.rotationStart = 0;
  d.rotationEnd = 90;
  engine::ParticleEmitter emitter(d, 1);
  run(emitter, 0.5f);
  const engine::Particle& p = emitter.particles()[0];
  EXPECT_FLOAT_EQ(p.r, 0.5f);
  EXPECT_FLOAT_EQ(p.g, 0.5f);
  EXPECT_FLOAT_EQ(p.b, 0.5f);
  EXPECT_FLOAT_EQ(p.a, 0.5f);
  EXPECT_FLOAT_EQ(p.size, 20);
  EXPECT_FLOAT_EQ(p.rotation, 45);

  d.finishParticleSize = -1;
  engine::ParticleEmitter keeping(d, 1);
  run(keeping, 0.5f);
  EXPECT_FLOAT_EQ(keeping.particles()[0].size, 10) << "a negative finish size keeps the start size";
}

// The ranges are chosen to overshoot: red can reach 1.4, blue -0.4 and size -10 before clamping.
// The fixed seed makes the checks on spread repeatable, so they can't fail by chance.
TEST(ParticleEmitterTest, VariancesStayInRangeAndTheSameSeedRepeats) {
  engine::ParticleDescription d;
  d.maxParticles = 200;
  // A million a second is 15625 in one step, far more than the 200 places.
  d.emissionRate = 1e6;  // the pool fills in the first step
  d.particleLifespan = 1;
  d.particleLifespanVariance = 0.5f;
  d.startColor = {0.9f, 0.5f, 0.1f, 1};
  d.startColorVariance = {0.5f, 0.25f, 0.5f, 0};
  d.startParticleSize = 10;
  d.startParticleSizeVariance = 20;  // would go below 0
  d.sourcePositionVarianceX = 5;
  d.sourcePositionVarianceY = 3;
  engine::ParticleEmitter emitter(d, 42);
  emitter.update(kStep);
  ASSERT_EQ(emitter.getParticleCount(), 200u);
  float smallestLife = 10;
  float largestLife = 0;
  for (const engine::Particle& p : emitter.particles()) {
    EXPECT_GE(p.r, 0.0f);
    EXPECT_LE(p.r, 1.0f) << "colour channels are clamped to 0..1";
    EXPECT_GE(p.b, 0.0f);
    EXPECT_GE(p.size, 0.0f) << "sizes never go below 0";
    EXPECT_LE(std::fabs(p.originX), 5.0f);
    EXPECT_LE(std::fabs(p.originY), 3.0f);
    // Particles have already aged by one step when they are read, so the step is added back to get
    // the lifespan they were given.
    smallestLife = std::min(smallestLife, p.timeToLive + kStep);
    largestLife = std::max(largestLife, p.timeToLive + kStep);
  }
  EXPECT_GE(smallestLife, 0.5f);
  EXPECT_LE(largestLife, 1.5f);
  EXPECT_LT(smallestLife, 0.6f) << "the variance is used across its range";
  EXPECT_GT(largestLife, 1.4f);

  engine::ParticleEmitter same(d, 42);
  engine::ParticleEmitter other(d, 43);
  same.update(kStep);
  other.update(kStep);
  // Exact equality is right here, since equal seeds must lead to the same random numbers and the
  // same arithmetic.
  EXPECT_EQ(same.particles()[17].x, emitter.particles()[17].x);
  EXPECT_EQ(same.particles()[17].timeToLive, emitter.particles()[17].timeToLive);
  EXPECT_NE(other.particles()[17].x, emitter.particles()[17].x);
}

// A duration is set in both cases because a system without one would go on until stopped and never
// count as finished.
TEST(ParticleEmitterTest, EmptyOrLifelessDescriptionsDoNothing) {
  engine::ParticleDescription none;
  none.maxParticles = 0;
  none.duration = 0.5f;
  engine::ParticleEmitter empty(none, 1);
  run(empty, 1);
  EXPECT_TRUE(empty.isFinished());

  // Capacity over lifespan would divide by zero here; the rate must come out as 0, so the emitter
  // simply waits for its duration to pass.
  engine::ParticleDescription lifeless;
  lifeless.particleLifespan = 0;
  lifeless.duration = 0.5f;
  engine::ParticleEmitter instant(lifeless, 1);
  EXPECT_FLOAT_EQ(instant.getEmissionRate(), 0) << "no division by a zero lifespan";
  run(instant, 1);
  EXPECT_TRUE(instant.isFinished());
}

}  // namespace
