#pragma once

#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Small pieces every screen and popup shares.
namespace screens {

// Forgets every cached texture, then frees those no node uses.
void emptyTextureCache();
// A one-shot effect: no loop, pitch 1.0, pan 0.0, gain 1.0.
void playEffect(const std::string& fileName);
// The press pulse: scale to `pressed` and back to `resting`, `seconds` each.
void pressPulse(engine::Node* button, float seconds, float pressed = 0.9f, float resting = 1.0f);
// A sprite from `fileName` at (x, y), added to `parent` at `zOrder`.
engine::Sprite* addSprite(engine::Node* parent, const std::string& fileName, float x, float y,
                          int zOrder = 0);
// Registers `screen`'s touch-began, moved and ended handlers as a one-by-one listener at its
// scene-graph priority (touches are not swallowed).
template <typename Screen>
void listenForTouches(Screen* screen);

}  // namespace screens

#include "screens/ScreenSupport.inl"
