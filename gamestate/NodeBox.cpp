/*
 * Converts a node's bounding box to window pixels and writes it as JSON, alone or together with
 * the node's display state. windowBox does the geometry, writeBox rounds its result, and
 * writeMember adds opacity, visibility, picture, actions and scale. The nodes are only read.
 */
#include "gamestate/NodeBox.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Node.hpp"
#include "engine/Sprite.hpp"
#include "platform/JsonOut.hpp"

namespace gamestate {

engine::Rect windowBox(const engine::Node& node) {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::GLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
  const engine::Rect box = node.getBoundingBox();
  // The bounding box is in the parent's coordinates, so the parent's transform applies; the node's
  // own would count its position twice.
  const engine::AffineTransform toWorld =
      node.getParent() != nullptr ? node.getParent()->getNodeToWorldTransform() : engine::AffineTransform{};
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool first = true;
  // All four corners are converted, because a rotation or the flip of the y axis can make any of
  // them the outermost. In a view 100 high, drawn at scale 1, y from 10 to 30 becomes 90 and 70,
  // so top is 70 and the height 20.
  for (const engine::Vec2 corner :
       {engine::Vec2{box.minX(), box.minY()}, engine::Vec2{box.maxX(), box.minY()},
        engine::Vec2{box.minX(), box.maxY()}, engine::Vec2{box.maxX(), box.maxY()}}) {
    const engine::Vec2 world = toWorld.apply(corner);
    // Without a view the world coordinates are used unchanged.
    const engine::Vec2 pixel = view != nullptr ? view->convertToView(world) : world;
    // The first corner sets all four edges. Starting from the zeros would stretch the box to the
    // origin: corners at x 50 and 80 would give left 0.
    left = first ? pixel.x : std::min(left, pixel.x);
    right = first ? pixel.x : std::max(right, pixel.x);
    top = first ? pixel.y : std::min(top, pixel.y);
    bottom = first ? pixel.y : std::max(bottom, pixel.y);
    first = false;
  }
  return {{left, top}, {right - left, bottom - top}};
}

void writeBox(platform::JsonOut& json, const engine::Node& node) {
  const engine::Rect box = windowBox(node);
  // Rounds to two decimals, so 12.3456 becomes 12.35; the widening to double keeps float noise out
  // of the written digits.
  auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
  json.beginArray()
      .value(rounded(box.origin.x))
      .value(rounded(box.origin.y))
      .value(rounded(box.size.width))
      .value(rounded(box.size.height))
      .endArray();
}

void writeMember(platform::JsonOut& json, const engine::Node* node) {
  if (node == nullptr) {
    json.null();
    return;
  }
  json.beginObject();
  json.key("opacity").value(static_cast<int>(node->getOpacity()));
  json.key("box");
  writeBox(json, *node);
  json.key("visible").value(node->isVisible());
  const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
  // A node that isn't a sprite gets an empty picture name, so the key is present for every node.
  json.key("picture").value(sprite != nullptr ? sprite->getFileName() : std::string());
  json.key("actions").value(node->getNumberOfRunningActions());
  // Only the horizontal scale is written.
  json.key("scale").value(static_cast<double>(node->getScaleX()));
  json.endObject();
}

}  // namespace gamestate
