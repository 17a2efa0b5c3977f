/*
 * Carries a node's box to world space corner by corner and encloses the results in an upright
 * rectangle.
 */
#include "toolkit/WorldBox.hpp"

#include <algorithm>
#include <initializer_list>

#include "engine/Node.hpp"

namespace toolkit {

engine::Rect worldBoxOf(const engine::Node& node, const std::function<engine::Vec2(engine::Vec2)>& then) {
  const engine::Rect box = node.getBoundingBox();
  // The bounding box is already in the parent's space, so using the node's own transform would
  // apply it twice.
  const engine::AffineTransform toWorld =
      node.getParent() != nullptr ? node.getParent()->getNodeToWorldTransform() : engine::AffineTransform{};
  float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
  bool first = true;
  for (const engine::Vec2 corner :
       {engine::Vec2{box.minX(), box.minY()}, engine::Vec2{box.maxX(), box.minY()},
        engine::Vec2{box.minX(), box.maxY()}, engine::Vec2{box.maxX(), box.maxY()}}) {
    const engine::Vec2 world = then ? then(toWorld.apply(corner)) : toWorld.apply(corner);
    // The first corner seeds all four sides; starting from zero, corners at 100 and 150 would give
    // left 0.
    left = first ? world.x : std::min(left, world.x);
    right = first ? world.x : std::max(right, world.x);
    bottom = first ? world.y : std::min(bottom, world.y);
    top = first ? world.y : std::max(top, world.y);
    first = false;
  }
  return {{left, bottom}, {right - left, top - bottom}};
}

}  // namespace toolkit
