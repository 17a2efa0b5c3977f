/*
 * Connects the particle simulation to the scene tree. Loading a description builds the emitter,
 * picks the blend mode and fetches the texture; each update then advances the emitter, and draw
 * turns its live particles into textured quads without changing them. Emitter and texture may each
 * be absent: with no texture the simulation still runs and can finish, it just adds no quads.
 */
#include "engine/ParticleSystem.hpp"

#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/ParticleDescriptionCache.hpp"
#include "engine/Random.hpp"
#include "engine/TextureCache.hpp"

namespace engine {
namespace {

constexpr int kGlOne = 1;

// Expects 0 to 1 and rounds to nearest, so 0.5 becomes 128.
std::uint8_t toByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

}  // namespace

// The pool holds the only reference on return, so a caller must retain the system before the pool
// is drained.
ParticleSystem* ParticleSystem::create(const std::string& descriptionFile) {
  ParticleSystem* system = new ParticleSystem();
  if (!system->initWithFile(descriptionFile)) {
    delete system;
    return nullptr;
  }
  system->autorelease();
  return system;
}

bool ParticleSystem::initWithFile(const std::string& descriptionFile) {
  if (!Node::init()) {
    return false;
  }
  fileName_ = descriptionFile;
  const std::shared_ptr<const ParticleDescription> description =
      ParticleDescriptionCache::getInstance().load(descriptionFile);
  if (description) {
    // Seeded from the engine's shared generator, so a seeded run repeats its particles too.
    emitter_.emplace(*description, randomU32());
    // Only the destination factor decides: 1 adds light, anything else, such as 771, blends by
    // alpha.
    blend_ = description->blendFuncDestination == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
    if (description->textureFileName.empty()) {
      logWarningOnce("The particle description %s names no picture; its particles are not drawn",
                     descriptionFile.c_str());
    } else {
      texture_ = TextureCache::getInstance().addImage(description->textureFileName);
    }
  }
  // Scheduled even without an emitter, so that update() can still remove such a system when
  // auto-removal is set.
  scheduleUpdate();
  return true;  // a system without its description still exists; it has finished
}

void ParticleSystem::stopSystem() {
  if (emitter_) {
    emitter_->stopSystem();
  }
}

// The particles vanish at once, hence the redraw; stopping alone changes nothing on screen.
void ParticleSystem::resetSystem() {
  if (emitter_) {
    emitter_->resetSystem();
    markDirty();
  }
}

void ParticleSystem::update(float dt) {
  if (emitter_) {
    // Counted before the step too: when the last particle dies, the count goes from 1 to 0 and one
    // more redraw must erase it.
    const bool hadParticles = emitter_->getParticleCount() > 0;
    emitter_->update(dt);
    if (hadParticles || emitter_->getParticleCount() > 0) {
      markDirty();
    }
  }
  if (autoRemoveOnFinish_ && isFinished() && getParent() != nullptr) {
    removeFromParent();  // safe from inside our own update: the node is freed after the frame
  }
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld) const {
  if (!emitter_ || !texture_) {
    return;
  }
  const float opacity = static_cast<float>(getOpacity()) / 255.0f;
  for (const Particle& p : emitter_->particles()) {
    const float half = p.size * 0.5f;
    // Spin is clockwise for positive degrees, as editors show it.
    const float radians = -p.rotation * std::numbers::pi_v<float> / 180.0f;
    // Scaled by half the size, so corner() takes plain signs. With size 16 and rotation 90, c is 0
    // and s is -8, and the top left corner (-1, 1) lands at (8, 8), a clockwise quarter turn.
    const float c = std::cos(radians) * half;
    const float s = std::sin(radians) * half;
    auto corner = [&](float dx, float dy) {
      return nodeToWorld.apply({p.x + dx * c - dy * s, p.y + dx * s + dy * c});
    };
    const Vec2 topLeft = corner(-1, 1);
    const Vec2 topRight = corner(1, 1);
    const Vec2 bottomLeft = corner(-1, -1);
    const Vec2 bottomRight = corner(1, -1);
    const std::uint8_t r = toByte(p.r);
    const std::uint8_t g = toByte(p.g);
    const std::uint8_t b = toByte(p.b);
    const std::uint8_t a = toByte(p.a * opacity);
    const DrawVertex corners[4] = {
        {topLeft.x, topLeft.y, 0, 0, r, g, b, a},
        {topRight.x, topRight.y, 1, 0, r, g, b, a},
        {bottomLeft.x, bottomLeft.y, 0, 1, r, g, b, a},
        {bottomRight.x, bottomRight.y, 1, 1, r, g, b, a},
    };
    list.addQuad(texture_.get(), blend_, corners);
  }
}

}  // namespace engine
