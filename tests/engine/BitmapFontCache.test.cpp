/*
 * Checks that the font cache reads a font file once, names its pages relative to the font's folder
 * and remembers failures. Fonts are written to a temporary folder that FileUtils searches. Cache,
 * FileUtils and log are shared by the process, so the fixture resets them around each test.
 */
#include "engine/BitmapFontCache.hpp"

#include <gtest/gtest.h>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::TempFolder;

class BitmapFontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
    engine::FileUtils::resetInstance();
    engine::BitmapFontCache::resetInstance();
    // Set after the reset, so that the path lands on the FileUtils instance the test will use.
    engine::FileUtils::getInstance().setSearchPaths({folder.path()});
  }
  void TearDown() override {
    engine::BitmapFontCache::resetInstance();
    engine::FileUtils::resetInstance();
    engine::setLogToStderr(true);
  }
  TempFolder folder;
};

TEST_F(BitmapFontCacheTest, LoadsOncePerFileAndNamesPagesFromTheFontsFolder) {
  const std::string text = testing_support::readWholeFile(VELMORA_TEST_FIXTURES "tiny.fnt");
  folder.write("font.fnt", text);
  folder.write("fonts/small.fnt", text);
  engine::BitmapFontCache& cache = engine::BitmapFontCache::getInstance();

  const std::shared_ptr<const engine::BitmapFontData> font = cache.load("font.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->fileName, "font.fnt");
  EXPECT_EQ(font->pages[0], "tiny_0.png");
  // The new content is not a font, so reading the file again could not return the same pointer.
  folder.write("font.fnt", "changed on disk");
  EXPECT_EQ(cache.load("font.fnt"), font) << "a second load is served from the cache";

  const std::shared_ptr<const engine::BitmapFontData> nested = cache.load("fonts/small.fnt");
  ASSERT_NE(nested, nullptr);
  // A page name is relative to its font file: tiny_0.png in fonts/small.fnt becomes
  // fonts/tiny_0.png, while a font at the top keeps plain names.
  EXPECT_EQ(nested->pages, (std::vector<std::string>{"fonts/tiny_0.png", "fonts/tiny_1.png"}));
  EXPECT_TRUE(engine::takeLogLines().empty());
}

TEST_F(BitmapFontCacheTest, AMissingOrBrokenFontIsLoggedOnceWithItsNameAndReason) {
  folder.write("broken.fnt", "info face=\"Unclosed size=32\n");
  engine::BitmapFontCache& cache = engine::BitmapFontCache::getInstance();
  // Three rounds over two bad fonts give two log lines, not six, because a failed load is
  // remembered as well.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(cache.load("missing.fnt"), nullptr);
    EXPECT_EQ(cache.load("broken.fnt"), nullptr);
  }
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{
                "Couldn't load the font missing.fnt: not found",
                "Couldn't load the font broken.fnt: line 1: the value of face has no closing quote",
            }));
}

}  // namespace
