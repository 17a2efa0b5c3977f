#pragma once

#include <vector>

namespace engine {
class Layer;
class Node;
}  // namespace engine

// Which layers of the running scene are the screen, which are its popups and which of those are
// closing. A screen or popup is a layer that names its members; plain layers only group what a
// screen draws (the level select's sliding page is one).
namespace toolkit {

// `node` as a screen or popup, or null.
engine::Layer* asScreen(engine::Node* node);

// The running scene's screen: its first child that is a screen, or null.
engine::Layer* runningScreen();

// The popups open over `screen` (none for null): its children that are screens, front-most last.
std::vector<engine::Layer*> popupsOf(const engine::Layer* screen);

// True while `popup` is on its way out.
bool isClosing(const engine::Layer& popup);

// The layer that takes the keys: the front-most of `popups` not closing, else `screen`.
engine::Layer* frontOwner(engine::Layer* screen, const std::vector<engine::Layer*>& popups);

}  // namespace toolkit
