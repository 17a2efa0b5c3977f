/*
 * Turns a shared texture into one quad of a draw list. A file name goes through setTexture, which
 * keeps the cached texture and sizes the node from it; draw later combines that size with the
 * node's opacity, blend mode and world transform.
 */
#include "engine/Sprite.hpp"

#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"

namespace engine {

Sprite* Sprite::create(const std::string& fileName) {
  auto* sprite = new Sprite();
  if (!sprite->initWithFile(fileName)) {
    // Until autorelease is called this raw pointer has no other owner here, so a failed init has
    // to delete it.
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

Sprite* Sprite::create() {
  return createNode<Sprite>();
}

bool Sprite::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
  if (!init()) {
    return false;
  }
  // A missing picture still makes a sprite: the cache has logged the name, and the sprite draws
  // nothing, so a broken asset never takes the game down.
  setTexture(fileName);
  return true;
}

void Sprite::setTexture(const std::string& fileName) {
  // The name is kept even when no texture comes back, so getFileName tells what was asked for.
  fileName_ = fileName;
  texture_ = TextureCache::getInstance().addImage(fileName);
  if (texture_) {
    setContentSize({texture_->getContentWidth(), texture_->getContentHeight()});
  } else {
    setContentSize({0.0f, 0.0f});
  }
  markDirty();
  noteTreeChange();
}

void Sprite::setBlendMode(BlendMode mode) {
  blend_ = mode;
  markDirty();
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) const {
  if (!texture_ || getOpacity() == 0) {
    return;
  }
  const Size size = getContentSize();
  const std::uint8_t alpha = getOpacity();
  // Node y runs up but texture v runs down, so top corners take v = 0. Under the identity
  // transform a 100 x 50 sprite has v = 0 at y = 50 and v = 1 at y = 0.
  const Vec2 topLeft = nodeToWorld.apply({0.0f, size.height});
  const Vec2 topRight = nodeToWorld.apply({size.width, size.height});
  const Vec2 bottomLeft = nodeToWorld.apply({0.0f, 0.0f});
  const Vec2 bottomRight = nodeToWorld.apply({size.width, 0.0f});
  const DrawVertex corners[4] = {{topLeft.x, topLeft.y, 0.0f, 0.0f, 255, 255, 255, alpha},
                                 {topRight.x, topRight.y, 1.0f, 0.0f, 255, 255, 255, alpha},
                                 {bottomLeft.x, bottomLeft.y, 0.0f, 1.0f, 255, 255, 255, alpha},
                                 {bottomRight.x, bottomRight.y, 1.0f, 1.0f, 255, 255, 255, alpha}};
  list.addQuad(texture_.get(), blend_, corners);
}

}  // namespace engine
