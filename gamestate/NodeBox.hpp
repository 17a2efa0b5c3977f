#pragma once

#include "engine/Geometry.hpp"

namespace engine {
class Node;
}
namespace platform {
class JsonOut;
}

namespace gamestate {

// Where a node is hit and drawn, in window pixels (origin top left, y down): its bounding box in
// its parent's space (what touches are tested against) through every transform above it and the
// view's scaling, so a squeezed or skewed screen reports what it draws.
engine::Rect windowBox(const engine::Node& node);

// Writes a node's window box as [left, top, width, height], to the hundredth of a pixel.
void writeBox(platform::JsonOut& json, const engine::Node& node);

// Writes a screen's member: its opacity, box, visibility, picture file (empty for what is not a
// sprite), running actions and scale; null for a member not made yet.
void writeMember(platform::JsonOut& json, const engine::Node* node);

}  // namespace gamestate
