#pragma once

#include "engine/Geometry.hpp"

namespace engine {
class Node;
}

namespace sim {

class JsonOut;

// Where a node is drawn, in window pixels (origin top left, y down): the smallest rectangle around
// its content after every transform of it and its ancestors, the view's scaling included.
engine::Rect windowBox(const engine::Node& node);

// Writes a box as [left, top, width, height].
void writeBox(JsonOut& json, const engine::Rect& box);

}  // namespace sim
