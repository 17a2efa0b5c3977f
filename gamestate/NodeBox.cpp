/*
 * Measures nodes in window coordinates and writes them as JSON. A box starts in world space and
 * each point goes through the view's conversion when there is a view; the box writer rounds the
 * result, and the member writer puts that box among the node's other properties.
 */
#include "gamestate/NodeBox.hpp"

#include <cmath>
#include <string>

#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Node.hpp"
#include "engine/Sprite.hpp"
#include "platform/JsonOut.hpp"
#include "toolkit/WorldBox.hpp"

namespace gamestate {

engine::Rect windowBox(const engine::Node& node) {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::GLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
  // Without a director or a view there is no window to convert to, so the box stays in world
  // coordinates.
  if (view == nullptr) {
    return toolkit::worldBoxOf(node);
  }
  return toolkit::worldBoxOf(node, [view](engine::Vec2 world) { return view->convertToView(world); });
}

void writeBox(platform::JsonOut& json, const engine::Node& node) {
  const engine::Rect box = windowBox(node);
  // Widened to double before scaling, so the hundredths are not limited by float precision: 12.346
  // becomes 1234.6, rounds to 1235 and is written as 12.35.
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
  json.key("picture").value(sprite != nullptr ? sprite->getFileName() : std::string());
  json.key("actions").value(node->getNumberOfRunningActions());
  // Only the horizontal scale is written; a node stretched unevenly shows its vertical stretch in
  // the box alone.
  json.key("scale").value(static_cast<double>(node->getScaleX()));
  json.endObject();
}

}  // namespace gamestate
