/*
 * Draws the focus ring as one sprite in the running scene, looked up by tag on each call.
 * showAround() makes the sprite when the scene has none, then sets picture, position, scale and
 * visibility, each only if it differs. hide() leaves the sprite in place for the next use.
 */
#include "keyboard/FocusRing.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"

namespace keyboard {
namespace {

// The ring stands this far out from the element, in design units on each side.
constexpr float kMargin = 6.0f;

engine::Sprite* ringOfRunningScene(bool create) {
  engine::Director* director = engine::Director::peekInstance();
  engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) {
    return nullptr;
  }
  auto* ring = dynamic_cast<engine::Sprite*>(scene->getChildByTag(FocusRing::kTag));
  // hide() passes false, so that hiding does not create a ring.
  if (ring == nullptr && create) {
    ring = engine::Sprite::create(FocusRing::kPicture);
    scene->addChild(ring, FocusRing::kZOrder, FocusRing::kTag);
  }
  return ring;
}

// Compares with a tolerance, so that tiny rounding differences do not count as a change.
bool differs(float a, float b) {
  return std::fabs(a - b) > 0.01f;
}

}  // namespace

void FocusRing::showAround(const engine::Rect& box) {
  engine::Sprite* ring = ringOfRunningScene(true);
  if (ring == nullptr) {
    return;
  }
  // The longer side decides: 180 by 40 keeps the small picture, 181 by 40 takes the large one.
  const bool large = std::max(box.size.width, box.size.height) > kLargeFrom;
  if (ring->getFileName() != (large ? kLargePicture : kPicture)) {
    ring->setTexture(large ? kLargePicture : kPicture);
  }
  // Read after the picture is chosen, because the scale depends on that picture's size; an empty
  // size would mean dividing by zero below.
  const engine::Size picture = ring->getContentSize();
  if (picture.width <= 0.0f || picture.height <= 0.0f) {
    return;
  }
  const float x = box.minX() + box.size.width / 2.0f;
  const float y = box.minY() + box.size.height / 2.0f;
  // The margin counts twice, once for each side: a box 108 wide needs 120, so a picture 60 wide is
  // scaled by 2.
  const float scaleX = (box.size.width + 2.0f * kMargin) / picture.width;
  const float scaleY = (box.size.height + 2.0f * kMargin) / picture.height;
  // Set only what changed, so a still ring costs no redraw.
  if (differs(ring->getPositionX(), x) || differs(ring->getPositionY(), y)) {
    ring->setPosition(x, y);
  }
  if (differs(ring->getScaleX(), scaleX) || differs(ring->getScaleY(), scaleY)) {
    ring->setScaleX(scaleX);
    ring->setScaleY(scaleY);
  }
  if (!ring->isVisible()) {
    ring->setVisible(true);
  }
}

void FocusRing::hide() {
  if (engine::Sprite* ring = ringOfRunningScene(false); ring != nullptr && ring->isVisible()) {
    ring->setVisible(false);
  }
}

}  // namespace keyboard
