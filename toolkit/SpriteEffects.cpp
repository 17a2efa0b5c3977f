/*
 * Helpers that put a sprite, a tap bounce or a particle burst with its sound onto a node of the
 * scene. Each asserts the node it is given, then hands that node what it has made.
 */
#include "toolkit/SpriteEffects.hpp"

#include <cassert>

#include "engine/AudioEngine.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Node.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/Sprite.hpp"

namespace {
constexpr const char* kParticleSound = "particle.mp3";
}

engine::Sprite* createSprite(engine::Node* parent, const std::string& fileName, engine::Vec2 position,
                             int tag, int zOrder) {
  assert(parent != nullptr);
  engine::Sprite* sprite = engine::Sprite::create(fileName);
  // A failed load leaves the parent untouched, and the caller gets null, so the result needs a
  // check before use.
  if (sprite == nullptr) {
    return nullptr;
  }
  sprite->setPosition(position);
  parent->addChild(sprite, zOrder);
  sprite->setTag(tag);
  return sprite;
}

void TapEffect(engine::Node* node) {
  assert(node != nullptr);
  auto bounce =
      engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f));
  bounce->setTag(kTapEffectTag);
  // The easing takes over the sequence here, so bounce must not be used after this line.
  node->runAction(engine::EaseBackOut::create(std::move(bounce)));
}

void AddParticle(engine::Node* parent, const std::string& fileName, engine::Vec2 position, bool stopAtOnce,
                 bool removeWhenFinished, int zOrder) {
  assert(parent != nullptr);
  engine::AudioEngine::getInstance().playEffect(kParticleSound, false, 1.0f, 0.0f, 1.0f);
  engine::ParticleSystem* system = engine::ParticleSystem::create(fileName);
  if (system == nullptr) {
    return;
  }
  system->setPosition(position);
  parent->addChild(system, zOrder);
  // The removal choice is already in place when stopSystem runs below.
  system->setAutoRemoveOnFinish(removeWhenFinished);
  if (stopAtOnce) {
    system->stopSystem();
  }
}
