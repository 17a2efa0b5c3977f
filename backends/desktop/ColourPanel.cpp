/*
 * Builds a solid rectangle node and adds it to the draw list as one quad, its corners carried from
 * the node's own space to world space.
 */
#include "backends/desktop/ColourPanel.hpp"

#include "engine/DrawList.hpp"

namespace desktop {

ColourPanel::ColourPanel(engine::Size size, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : r_(r), g_(g), b_(b) {
  setContentSize(size);
  setAnchorPoint({0.5f, 0.5f});
}

ColourPanel* ColourPanel::create(engine::Size size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto* panel = new ColourPanel(size, r, g, b);
  if (!panel->init()) {
    delete panel;
    return nullptr;
  }
  // Only a panel that passed init is handed to autorelease; a failed one is deleted directly
  // above.
  panel->autorelease();
  return panel;
}

void ColourPanel::draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) const {
  const engine::Size size = getContentSize();
  // Top left, top right, bottom left, bottom right.
  const engine::Vec2 corners[4] = {{0, size.height}, {size.width, size.height}, {0, 0}, {size.width, 0}};
  engine::DrawVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 p = nodeToWorld.apply(corners[i]);
    // The texture coordinates stay 0 because the quad has no texture; opacity is read at each
    // draw, so later changes show.
    quad[i] = {p.x, p.y, 0.0f, 0.0f, r_, g_, b_, getOpacity()};
  }
  list.addQuad(nullptr, engine::BlendMode::Alpha, quad);
}

}  // namespace desktop
