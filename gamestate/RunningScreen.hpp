#pragma once

#include <vector>

namespace engine {
class Layer;
}
class PlayAreaScene;

namespace gamestate {

// The running scene's screen: its first layer that is a screen of its own (not a plain Layer), or
// null.
const engine::Layer* runningScreen();

// The popups open over `screen`: its children that are screens of their own, front-most last.
std::vector<const engine::Layer*> popupsOf(const engine::Layer* screen);

// A popup closes in steps: RemoveClass (it starts to shrink) and Deleteclass (it leaves the scene).
bool isClosing(const engine::Layer& popup);

// The board of the running scene, or null.
const PlayAreaScene* runningBoard();

}  // namespace gamestate
