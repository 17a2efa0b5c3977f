/*
 * Clears the texture cache and places sprites for the screens and popups.
 */
#include "screens/ScreenSupport.hpp"

#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

namespace screens {

void emptyTextureCache() {
  engine::TextureCache& textures = engine::TextureCache::getInstance();
  textures.removeAllTextures();
  textures.removeUnusedTextures();
}

// Without a zOrder the sprite gets 0 and is drawn beneath those added at 1.
engine::Sprite* addSprite(engine::Node* parent, const std::string& fileName, float x, float y, int zOrder) {
  engine::Sprite* sprite = engine::Sprite::create(fileName);
  sprite->setPosition(x, y);
  parent->addChild(sprite, zOrder);
  return sprite;
}

}  // namespace screens
