#include "screens/ScreenSupport.hpp"

#include "engine/AudioEngine.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

namespace screens {

void emptyTextureCache() {
  engine::TextureCache& textures = engine::TextureCache::getInstance();
  textures.removeAllTextures();
  textures.removeUnusedTextures();
}

void playEffect(const std::string& fileName) {
  engine::AudioEngine::getInstance().playEffect(fileName, false, 1.0f, 0.0f, 1.0f);
}

void pressPulse(engine::Node* button, float seconds, float pressed, float resting) {
  button->runAction(engine::Sequence::create(engine::ScaleTo::create(seconds, pressed),
                                             engine::ScaleTo::create(seconds, resting)));
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& fileName, float x, float y, int zOrder) {
  engine::Sprite* sprite = engine::Sprite::create(fileName);
  sprite->setPosition(x, y);
  parent->addChild(sprite, zOrder);
  return sprite;
}

}  // namespace screens
