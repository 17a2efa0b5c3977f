/*
 * Computes a node's on-screen rectangle and writes it out as JSON. The four content corners go
 * through the node-to-world transform and then the view, and the box is the spread of the
 * resulting points.
 */
#include "backends/headless/sim/SimNodeBox.hpp"

#include <algorithm>

#include "backends/headless/sim/SimJson.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Node.hpp"

namespace sim {

// All four corners are needed because rotation can make any of them the extreme one. A 10 x 20
// node turned by 90 degrees spans 20 x 10. Without a view the result stays in world coordinates.
engine::Rect windowBox(const engine::Node& node) {
  const engine::Size size = node.getContentSize();
  const engine::AffineTransform toWorld = node.getNodeToWorldTransform();
  const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
  const engine::Vec2 corners[] = {
      {0.0f, 0.0f}, {size.width, 0.0f}, {0.0f, size.height}, {size.width, size.height}};
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  bool first = true;
  for (const engine::Vec2 corner : corners) {
    const engine::Vec2 world = toWorld.apply(corner);
    const engine::Vec2 pixel = view != nullptr ? view->convertToView(world) : world;
    // The first corner seeds all four edges; starting from the zeros would stretch each box to
    // include (0, 0).
    if (first) {
      left = right = pixel.x;
      top = bottom = pixel.y;
      first = false;
      continue;
    }
    left = std::min(left, pixel.x);
    right = std::max(right, pixel.x);
    top = std::min(top, pixel.y);
    bottom = std::max(bottom, pixel.y);
  }
  return {{left, top}, {right - left, bottom - top}};
}

void writeBox(JsonOut& json, const engine::Rect& box) {
  json.beginArray()
      .value(static_cast<double>(box.origin.x))
      .value(static_cast<double>(box.origin.y))
      .value(static_cast<double>(box.size.width))
      .value(static_cast<double>(box.size.height))
      .endArray();
}

}  // namespace sim
