#pragma once

#include <string>

#include "engine/Geometry.hpp"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The action tag of the tap bounce's sequence. The easing that wraps the sequence is what runs on
// the node, and it carries no tag, so looking the bounce up by this tag finds nothing.
inline constexpr int kTapEffectTag = 555;

// Makes a sprite from an image file, places it, adds it to `parent` at `zOrder` and gives it `tag`
// (note: the tag comes before the z-order). The parent owns it; the handle stays valid while the
// sprite is in the tree.
engine::Sprite* createSprite(engine::Node* parent, const std::string& fileName, engine::Vec2 position,
                             int tag, int zOrder);

// Bounces a touched node: scale to 1.1 and back to 1.0 in 0.2 s each, under back-out easing over
// the whole 0.4 s. Runs beside whatever else the node runs.
void TapEffect(engine::Node* node);

// A particle burst with its sound: plays "particle.mp3" (every time, whatever else happens), then
// adds a particle system from `fileName` to `parent` at `position` (the parent's space) and
// `zOrder`, which removes itself when finished if `removeWhenFinished`, and stops emitting at once
// if `stopAtOnce`.
void AddParticle(engine::Node* parent, const std::string& fileName, engine::Vec2 position, bool stopAtOnce,
                 bool removeWhenFinished, int zOrder);
