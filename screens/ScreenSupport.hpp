#pragma once

#include <string>

#include "toolkit/ButtonFeedback.hpp"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Small pieces every screen and popup shares.
namespace screens {

// Forgets every cached texture, then frees those no node uses.
void emptyTextureCache();
// The press sound and pulse, shared with the board.
using toolkit::playEffect;
using toolkit::pressPulse;
// A sprite from `fileName` at (x, y), added to `parent` at `zOrder`.
engine::Sprite* addSprite(engine::Node* parent, const std::string& fileName, float x, float y,
                          int zOrder = 0);
// Registers `screen`'s touch-began, moved and ended handlers as a one-by-one listener at its
// scene-graph priority (touches are not swallowed).
template <typename Screen>
void listenForTouches(Screen* screen);

}  // namespace screens

#include "screens/ScreenSupport.inl"
