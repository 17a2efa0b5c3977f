/*
 * Checks the cache that loads particle descriptions by file name through FileUtils. Repeated loads
 * give the same shared object, texture names are made relative to the description's folder, and
 * failures give null with a single log line. The tests write their files into a temporary folder
 * set as the search path.
 */
#include "engine/ParticleDescriptionCache.hpp"

#include <gtest/gtest.h>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::TempFolder;

// Needs no scene or backend: the cache depends here on the file lookup and the log alone.
class ParticleDescriptionCacheTest : public ::testing::Test {
 protected:
  // File lookup and cache are global, so both start fresh before the search path is set; a
  // description remembered from another test would hide the files written here.
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
    engine::FileUtils::resetInstance();
    engine::ParticleDescriptionCache::resetInstance();
    engine::FileUtils::getInstance().setSearchPaths({folder.path()});
  }
  void TearDown() override {
    engine::ParticleDescriptionCache::resetInstance();
    engine::FileUtils::resetInstance();
    engine::setLogToStderr(true);
  }
  TempFolder folder;
};

// Both files have the same content, so the differing texture names can come only from the folder
// they were loaded from.
TEST_F(ParticleDescriptionCacheTest, LoadsOncePerFileAndNamesTheTextureFromItsFolder) {
  const std::string burst = testing_support::readWholeFile(VELMORA_TEST_FIXTURES "burst.plist");
  folder.write("CardTap.plist", burst);
  folder.write("effects/CardTap.plist", burst);
  engine::ParticleDescriptionCache& cache = engine::ParticleDescriptionCache::getInstance();

  const std::shared_ptr<const engine::ParticleDescription> top = cache.load("CardTap.plist");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->fileName, "CardTap.plist");
  EXPECT_EQ(top->textureFileName, "spark.png");
  // Shared pointers compare by address, so this shows that the same object came back and not an
  // equal copy.
  EXPECT_EQ(cache.load("CardTap.plist"), top);
  const std::shared_ptr<const engine::ParticleDescription> nested = cache.load("effects/CardTap.plist");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->textureFileName, "effects/spark.png");
  EXPECT_TRUE(engine::takeLogLines().empty());
}

// Six loads leave two lines, in the order of the first attempt. The broken text is 29 bytes long,
// so byte 28 is its last one.
TEST_F(ParticleDescriptionCacheTest, AMissingOrBrokenFileIsLoggedOnce) {
  folder.write("Broken.plist", "<plist><dict><key>angle</key>");
  engine::ParticleDescriptionCache& cache = engine::ParticleDescriptionCache::getInstance();
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(cache.load("SnowFall.plist"), nullptr);
    EXPECT_EQ(cache.load("Broken.plist"), nullptr);
  }
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"Couldn't load the particle description SnowFall.plist: not found",
                                      "Couldn't load the particle description Broken.plist: bad XML at byte "
                                      "28: Start-end tags mismatch"}));
}

}  // namespace
