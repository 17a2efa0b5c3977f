/*
 * Plays particle systems in the fixture's scene and checks what they draw, when they leave their
 * parent and what gets logged. Descriptions and pictures are looked up in a temporary folder that
 * SetUp fills, so a test controls what can be found. The helper creates a system and hangs it in
 * the scene, the backend moves time on, and the draw list or the scene's child count gives the
 * result. The caches are process-wide, so they are reset around every test.
 */
#include "engine/ParticleSystem.hpp"

#include <gtest/gtest.h>

#include "engine/FileUtils.hpp"
#include "engine/ParticleDescriptionCache.hpp"
#include "engine/Random.hpp"
#include "engine/TextureCache.hpp"
#include "tests/engine/EngineFixture.hpp"
#include "tests/engine/TestImageDecoder.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::TempFolder;
using testing_support::TestImageDecoder;

class ParticleSystemTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::FileUtils::resetInstance();
    // Without these resets, a description or texture cached by an earlier test could answer for a
    // file this folder does not hold.
    engine::ParticleDescriptionCache::resetInstance();
    engine::TextureCache::resetInstance();
    engine::ImageDecoder::install(std::make_unique<TestImageDecoder>());
    engine::FileUtils::getInstance().setSearchPaths({assets.path()});
    assets.write("CardTap.plist", testing_support::readWholeFile(VELMORA_TEST_FIXTURES "burst.plist"));
    assets.write("spark.png", TestImageDecoder::encode(8, 8, 255, 255, 255, 255));
  }
  void TearDown() override {
    // The base goes first, while the caches and the decoder that its objects may still refer to
    // are in place.
    EngineFixture::TearDown();
    engine::TextureCache::resetInstance();
    engine::ParticleDescriptionCache::resetInstance();
    engine::ImageDecoder::install(nullptr);
    engine::FileUtils::resetInstance();
  }

  // As the game's particle burst does it.
  engine::ParticleSystem* addParticle(const std::string& file, float x, float y, bool stopAtOnce,
                                      bool remove) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    EXPECT_NE(system, nullptr);
    system->setPosition(x, y);
    scene->addChild(system, 999);
    // The flag is set before the stop, so a system stopped at once already knows to leave its
    // parent on the next step.
    system->setAutoRemoveOnFinish(remove);
    if (stopAtOnce) {
      system->stopSystem();
    }
    return system;
  }

  TempFolder assets;
};

TEST_F(ParticleSystemTest, ABurstDrawsAroundItsPositionAndRemovesItselfWhenFinished) {
  engine::ParticleSystem* system = addParticle("CardTap.plist", 300, 400, false, true);
  backend->advance(0.1);
  ASSERT_GT(system->getParticleCount(), 0u);
  const engine::DrawList& list = backend->render();
  EXPECT_EQ(list.quadCount(), system->getParticleCount()) << "one quad per live particle";
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].texture, system->getTexture().get());
  EXPECT_EQ(list.batches()[0].blend, engine::BlendMode::Alpha) << "destination factor 771 is normal blending";
  for (const engine::DrawVertex& corner : list.vertices()) {
    EXPECT_NEAR(corner.x, 300, 60) << "particles start around the system's position";
    EXPECT_NEAR(corner.y, 400, 60);
  }

  // Emission lasts 0.25 s and particles live at most 0.625 s.
  backend->advance(0.5);
  EXPECT_EQ(scene->getChildrenCount(), 1) << "still running while particles fly";
  backend->advance(0.4);
  EXPECT_EQ(scene->getChildrenCount(), 0) << "the finished burst removed itself";
  EXPECT_EQ(backend->render().quadCount(), 0u);
}

TEST_F(ParticleSystemTest, StopAtOnceAndKeepWhenFinished) {
  engine::ParticleSystem* stopped = addParticle("CardTap.plist", 0, 0, true, true);
  EXPECT_FALSE(stopped->isActive());
  backend->step();
  EXPECT_EQ(scene->getChildrenCount(), 0) << "stopped before emitting: finished and gone";

  engine::ParticleSystem* kept = addParticle("CardTap.plist", 0, 0, false, false);
  backend->advance(2);
  EXPECT_TRUE(kept->isFinished());
  EXPECT_EQ(scene->getChildrenCount(), 1) << "without auto-remove it stays with its parent";
  EXPECT_EQ(backend->render().quadCount(), 0u);
}

TEST_F(ParticleSystemTest, AMissingDescriptionOrPictureDrawsNothingAndNeverCrashes) {
  engine::ParticleSystem* missing = addParticle("SnowFall.plist", 512, 768, false, false);
  EXPECT_TRUE(missing->isFinished());
  engine::ParticleSystem* removed = addParticle("SnowFall.plist", 512, 768, false, true);
  // Removal waits for a step, so the system is still alive here. Its pointer is not used after the
  // advance.
  EXPECT_NE(removed, nullptr);
  backend->advance(0.5);
  EXPECT_EQ(scene->getChildrenCount(), 1) << "the auto-removing one went, the other stays";

  // With this picture gone too, the folder holds none that could be drawn in place of gone.png.
  std::filesystem::remove(assets / "spark.png");
  assets.write("NoPicture.plist",
               "<plist><dict><key>textureFileName</key><string>gone.png</string></dict></plist>");
  engine::ParticleSystem* unseen = addParticle("NoPicture.plist", 0, 0, false, false);
  backend->advance(0.5);
  EXPECT_GT(unseen->getParticleCount(), 0u) << "the simulation runs without its picture";
  EXPECT_EQ(backend->render().quadCount(), 0u);
  // SnowFall.plist was asked for twice, yet its failure is logged once.
  EXPECT_EQ(engine::takeLogLines(), (std::vector<std::string>{
                                        "Couldn't load the particle description SnowFall.plist: not found",
                                        "Couldn't load the picture gone.png: not found",
                                    }));
}

TEST_F(ParticleSystemTest, ASeededRunRepeatsItsParticles) {
  auto runOnce = [this] {
    // Seeding comes before the system exists, so every random draw it makes starts from the same
    // point in both runs.
    engine::seedRandom(2024);
    engine::ParticleSystem* system = addParticle("CardTap.plist", 100, 100, false, true);
    backend->advance(0.2);
    // This is a copy, because the next run renders into the backend again. At 0.2 s the burst is
    // still emitting, so there are vertices to compare.
    std::vector<engine::DrawVertex> vertices = backend->render().vertices();
    system->removeFromParent();
    return vertices;
  };
  const std::vector<engine::DrawVertex> first = runOnce();
  const std::vector<engine::DrawVertex> second = runOnce();
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  for (size_t i = 0; i < first.size(); ++i) {
    // Equality is exact: the same seed and the same steps must give the same floats.
    ASSERT_EQ(first[i].x, second[i].x) << "vertex " << i;
    ASSERT_EQ(first[i].y, second[i].y) << "vertex " << i;
    ASSERT_EQ(first[i].a, second[i].a) << "vertex " << i;
  }
}

}  // namespace
