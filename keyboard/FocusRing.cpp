#include "keyboard/FocusRing.hpp"

#include <cmath>

#include "engine/Director.hpp"
#include "engine/DrawList.hpp"
#include "engine/GLView.hpp"
#include "engine/Scene.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "keyboard/FocusRingShape.hpp"

namespace keyboard {
namespace {

bool differs(const engine::Rect& a, const engine::Rect& b) {
  const auto apart = [](float x, float y) { return std::fabs(x - y) > 0.01f; };
  return apart(a.origin.x, b.origin.x) || apart(a.origin.y, b.origin.y) ||
         apart(a.size.width, b.size.width) || apart(a.size.height, b.size.height);
}

}  // namespace

FocusRing* FocusRing::ofRunningScene(bool create) {
  engine::Director* director = engine::Director::peekInstance();
  engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) {
    return nullptr;
  }
  auto* ring = dynamic_cast<FocusRing*>(scene->getChildByTag(kTag));
  if (ring == nullptr && create) {
    ring = engine::createNode<FocusRing>();
    ring->setVisible(false);
    scene->addChild(ring, kZOrder, kTag);
  }
  return ring;
}

void FocusRing::showAround(const engine::Rect& box) {
  if (FocusRing* ring = ofRunningScene(true); ring != nullptr) {
    ring->frame(box);
  }
}

void FocusRing::showAroundCard(const engine::Rect& box, const engine::Node& card) {
  FocusRing* ring = ofRunningScene(true);
  if (ring == nullptr) {
    return;
  }
  if (!ring->glowRead_) {
    ring->glowRead_ = true;
    if (const auto glow = engine::TextureCache::getInstance().addImage(kGlowPicture); glow != nullptr) {
      ring->glow_ = {glow->getContentWidth(), glow->getContentHeight()};
    }
  }
  const engine::Size picture = card.getContentSize();
  engine::Rect framed = box;
  if (picture.width > 0.0f && picture.height > 0.0f && ring->glow_.width > picture.width &&
      ring->glow_.height > picture.height) {
    // The glow is centred on the card and drawn at the card's scale.
    const float halfWidth = box.size.width / picture.width * ring->glow_.width * kGlowPulse / 2.0f;
    const float halfHeight = box.size.height / picture.height * ring->glow_.height * kGlowPulse / 2.0f;
    const float x = box.minX() + box.size.width / 2.0f;
    const float y = box.minY() + box.size.height / 2.0f;
    framed = {{x - halfWidth, y - halfHeight}, {2.0f * halfWidth, 2.0f * halfHeight}};
  }
  ring->frame(framed);
}

void FocusRing::hide() {
  if (FocusRing* ring = ofRunningScene(false); ring != nullptr && ring->isVisible()) {
    ring->setVisible(false);
  }
}

void FocusRing::frame(const engine::Rect& box) {
  // Only a change marks the frame, so a still ring costs no redraw.
  if (differs(framed_, box)) {
    framed_ = box;
    markDirty();
  }
  if (!isVisible()) {
    setVisible(true);
  }
}

void FocusRing::draw(engine::DrawList& list, const engine::AffineTransform&) const {
  // The ring is the scene's own child, so design space is its space; it is drawn on the output's
  // pixels, which only the view knows.
  const engine::Director* director = engine::Director::getInstance();
  const engine::GLView* view = director->getOpenGLView();
  const float scaleX = view != nullptr ? view->getScaleX() : 1.0f;
  const float scaleY = view != nullptr ? view->getScaleY() : 1.0f;
  const engine::Size design = director->getWinSize();
  const float height = design.height;
  if (scaleX <= 0.0f || scaleY <= 0.0f) {
    return;
  }
  const FocusRingShape shape(framed_, scaleX, scaleY, design);
  // Each edge a sliver past its pixel boundary: the way back to the output's pixels rounds a
  // little either way (a few thousandths of a pixel at most), and a renderer that cuts corners to
  // whole pixels (SDL's software one) would otherwise draw some sides a pixel thinner and others a
  // pixel thicker. Renderers that sample pixel centres draw the same pixels, and the canvas's edge
  // smoothing spills under half a percent.
  constexpr float kSliver = 1.0f / 256.0f;
  const auto x = [scaleX](int px) { return (static_cast<float>(px) + kSliver) / scaleX; };
  const auto y = [scaleY, height](int px) { return height - (static_cast<float>(px) + kSliver) / scaleY; };
  for (const FocusRingShape::Piece& piece : shape.pieces()) {
    const float left = x(piece.rect.x);
    const float right = x(piece.rect.x + piece.rect.width);
    const float top = y(piece.rect.y);
    const float bottom = y(piece.rect.y + piece.rect.height);
    const auto r = static_cast<std::uint8_t>(piece.colour >> 16);
    const auto g = static_cast<std::uint8_t>(piece.colour >> 8);
    const auto b = static_cast<std::uint8_t>(piece.colour);
    // Top left, top right, bottom left, bottom right.
    const engine::DrawVertex corners[4] = {{left, top, 0.0f, 0.0f, r, g, b, 255},
                                           {right, top, 1.0f, 0.0f, r, g, b, 255},
                                           {left, bottom, 0.0f, 1.0f, r, g, b, 255},
                                           {right, bottom, 1.0f, 1.0f, r, g, b, 255}};
    list.addQuad(nullptr, engine::BlendMode::Alpha, corners);
  }
}

}  // namespace keyboard
