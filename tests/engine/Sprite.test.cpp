/*
 * Checks that a sprite takes its size from its picture, draws one centred quad, and copes with a
 * changed, absent or purged picture. SetUp resets the file and texture singletons, installs a
 * decoder for the test format and fills a temporary asset folder. Each test then adds a sprite to
 * the fixture's scene and reads its size or what backend->render() returns. The singletons outlive
 * a single test, so TearDown resets them again.
 */
#include "engine/Sprite.hpp"

#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/DrawList.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "tests/engine/TestImageDecoder.hpp"
#include "tests/support/TempFolder.hpp"

using testing_support::TempFolder;
using testing_support::TestImageDecoder;

namespace {

class SpriteTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::FileUtils::resetInstance();
    engine::TextureCache::resetInstance();
    engine::ImageDecoder::install(std::make_unique<TestImageDecoder>());
    engine::FileUtils::getInstance().setPackagedAssetPath(assets.path());
    // An asset folder drawn at density 2: a 108 x 168 pixel card is 54 x 84 design units.
    assets.write(
        "manifest.txt",
        "velmora-assets 1\ndensity 2\nversion 0123456789abcdef\nfile card_7.png\nfile card_30.png\n");
    assets.write("card_7.png", TestImageDecoder::encode(108, 168, 200, 200, 180, 255));
    assets.write("card_30.png", TestImageDecoder::encode(120, 180, 60, 70, 80, 255));
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::TextureCache::resetInstance();
    engine::ImageDecoder::install(nullptr);
    engine::FileUtils::resetInstance();
  }

  // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
  // singletons point at it.
  TempFolder assets;
};

TEST_F(SpriteTest, ContentSizeIsThePictureInDesignUnitsAndItDrawsCentred) {
  engine::Sprite* card = engine::Sprite::create("card_7.png");
  scene->addChild(card);
  card->setPosition(190.0f, 584.0f);
  EXPECT_EQ(card->getContentSize(), (engine::Size{54.0f, 84.0f}));
  const engine::Rect box = card->getBoundingBox();
  // The position is the sprite's centre: 190 - 54 / 2 = 163 and 584 - 84 / 2 = 542.
  EXPECT_FLOAT_EQ(box.minX(), 163.0f);
  EXPECT_FLOAT_EQ(box.minY(), 542.0f);

  // 254 differs from the picture's own alpha of 255, so the vertex check below can tell the two
  // apart.
  card->setOpacity(254);
  const engine::DrawList& list = backend->render();
  ASSERT_EQ(list.quadCount(), 1u);
  const engine::DrawVertex& topLeft = list.vertices()[0];
  EXPECT_FLOAT_EQ(topLeft.x, 163.0f);
  // y grows upwards, so the top edge is 584 + 84 / 2 = 626.
  EXPECT_FLOAT_EQ(topLeft.y, 626.0f);
  EXPECT_EQ(topLeft.a, 254) << "the sprite's opacity is the quad's alpha";
  EXPECT_EQ(list.batches()[0].texture, card->getTexture().get());
}

TEST_F(SpriteTest, ChangingThePictureByNameFollowsTheNewSize) {
  engine::Sprite* card = engine::Sprite::create("card_7.png");
  scene->addChild(card);
  card->setTexture("card_30.png");
  EXPECT_EQ(card->getFileName(), "card_30.png");
  // 120 x 180 pixels at density 2; the old 54 x 84 must not linger.
  EXPECT_EQ(card->getContentSize(), (engine::Size{60.0f, 90.0f}));
}

TEST_F(SpriteTest, MissingPictureMakesAnEmptySpriteThatDrawsNothing) {
  engine::Sprite* ghost = engine::Sprite::create("no_such.png");
  ASSERT_NE(ghost, nullptr);
  scene->addChild(ghost);
  EXPECT_EQ(ghost->getContentSize(), (engine::Size{0.0f, 0.0f}));
  EXPECT_EQ(backend->render().quadCount(), 0u);
}

TEST_F(SpriteTest, PurgedCacheLeavesSpritesDrawing) {
  engine::Sprite* card = engine::Sprite::create("card_7.png");
  scene->addChild(card);
  // Empties the cache while the sprite still shares ownership of its texture, so the quad must
  // still be drawn.
  engine::TextureCache::getInstance().removeAllTextures();
  engine::TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(backend->render().quadCount(), 1u) << "the sprite keeps its own texture";
  card->removeFromParent();
  backend->step();
  engine::TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(engine::TextureCache::getInstance().getTextureCount(), 0u);
}

}  // namespace
