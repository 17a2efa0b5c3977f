#pragma once

#include <functional>

#include "engine/Geometry.hpp"

namespace engine {
class Node;
}

namespace toolkit {

// A node's hit-test box (its bounding box in its parent's space, what touches are tested against)
// through every transform above it, in design space: the upright box around its four corners, so a
// squeezed or skewed screen gives what it draws. With `then`, each corner is also taken through it
// (onto the window, say) before the box is drawn around them.
engine::Rect worldBoxOf(const engine::Node& node, const std::function<engine::Vec2(engine::Vec2)>& then = {});

}  // namespace toolkit
