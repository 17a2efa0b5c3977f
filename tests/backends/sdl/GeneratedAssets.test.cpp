// The asset folder the build generated, checked against the game: every file the game's sources ask
// for is there, and every picture, the font and every particle description loads with the engine's
// own loaders (the sounds are played in SdlAudioEngine.test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "backends/sdl/SdlImageDecoder.hpp"
#include "engine/AssetManifest.hpp"
#include "engine/BitmapFontCache.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ParticleDescriptionCache.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "game/ProcessState.hpp"

#if defined(VELMORA_ASSET_DIR) && defined(VELMORA_SOURCE_DIR)

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every quoted asset file name in the game's own folders, with the numbered families expanded.
std::set<std::string> assetNamesInTheGameSources() {
  // Group 1 is the name without its quotes. The character class has no '%', so a format string
  // such as "card_%d.png" never matches; the numbered families are therefore found by a separate
  // search and written out below.
  static const std::regex kQuotedName(R"re("([A-Za-z0-9_]+\.(png|jpg|mp3|plist|fnt))")re");
  std::set<std::string> names;
  bool cardFamily = false;
  bool levelFamily = false;
  for (const char* folder : {"app", "board", "screens", "toolkit", "platform"}) {
    const fs::path root = fs::path(VELMORA_SOURCE_DIR) / folder;
    // A folder that does not exist is passed over, because the directory iterator would throw on
    // it.
    if (!fs::exists(root)) {
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) {
        continue;
      }
      const std::string text = readAll(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), kQuotedName), end; it != end; ++it) {
        names.insert((*it)[1].str());
      }
      cardFamily = cardFamily || text.find("\"card_%d.png\"") != std::string::npos;
      levelFamily = levelFamily || text.find("\"level_%d.png\"") != std::string::npos;
    }
  }
  EXPECT_TRUE(cardFamily) << "the board names its card pictures as \"card_%d.png\"";
  if (cardFamily) {
    // Both ends count: faces 0 to 41 give 42 names, card_0.png to card_41.png, the 42 that the
    // test's minimum size starts from.
    for (int face = 0; face <= 41; ++face) {
      names.insert("card_" + std::to_string(face) + ".png");
    }
  }
  // Unlike the cards, the level pictures are optional: their 68 names are wanted only when some
  // source holds the format string.
  if (levelFamily) {
    for (int level = 1; level <= 68; ++level) {
      names.insert("level_" + std::to_string(level) + ".png");
    }
  }
  return names;
}

// Points the engine at the generated folder for each test and keeps the manifest's file names in
// `listed`. The process state is reset before and after, so that one test's setup does not carry
// over into the next.
class GeneratedAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    resetProcessState();
    engine::ImageDecoder::install(std::make_unique<sdl::SdlImageDecoder>());
    engine::FileUtils::getInstance().setPackagedAssetPath(VELMORA_ASSET_DIR);
    manifest = engine::FileUtils::getInstance().getAssetManifest();
    // Fatal, because the next line and the tests read through this pointer.
    ASSERT_NE(manifest, nullptr) << "no manifest in " << VELMORA_ASSET_DIR;
    listed.insert(manifest->files.begin(), manifest->files.end());
  }
  void TearDown() override {
    resetProcessState();
    engine::setLogToStderr(true);
  }

  const engine::AssetManifest* manifest = nullptr;
  std::set<std::string> listed;
};

TEST_F(GeneratedAssetsTest, EveryFileTheGameAsksForWasGenerated) {
  const std::set<std::string> wanted = assetNamesInTheGameSources();
  // At least 53 names are needed: the 42 cards and more than ten others. Without this check a scan
  // that found nothing would pass, since the loop below would have nothing to test.
  EXPECT_GT(wanted.size(), 42u + 10u) << "the scan found the game's asset names";
  for (const std::string& name : wanted) {
    // The two checks are separate: a file can lie in the folder without being listed, or be listed
    // without being there.
    EXPECT_TRUE(listed.count(name) == 1) << name << " is asked for by the game but not in the manifest";
    EXPECT_TRUE(fs::is_regular_file(fs::path(VELMORA_ASSET_DIR) / name)) << name << " is missing";
  }
}

TEST_F(GeneratedAssetsTest, EveryPictureLoadsAtTheFoldersDensity) {
  for (const std::string& name : listed) {
    const std::string extension = fs::path(name).extension().string();
    if (extension != ".png" && extension != ".jpg") {
      continue;
    }
    const std::shared_ptr<engine::Texture> texture = engine::TextureCache::getInstance().addImage(name);
    // Fatal, as the lines after it read the texture; one picture that fails to load ends the test
    // there.
    ASSERT_TRUE(texture) << name;
    EXPECT_EQ(texture->getDensity(), manifest->density) << name;
    EXPECT_GT(texture->getContentWidth(), 0.0f) << name;
  }
}

TEST_F(GeneratedAssetsTest, TheFontAndItsPageLoad) {
  const auto font = engine::BitmapFontCache::getInstance().load("font.fnt");
  ASSERT_TRUE(font);
  // Printable ASCII, 32 to 126, so 95 glyphs. The loop ends because the value after '~' is 127,
  // which still fits in a char.
  for (char c = ' '; c <= '~'; ++c) {
    EXPECT_NE(font->glyph(static_cast<unsigned char>(c)), nullptr) << "glyph '" << c << "'";
  }
  for (const std::string& page : font->pages) {
    EXPECT_TRUE(engine::TextureCache::getInstance().addImage(page)) << page;
  }
}

TEST_F(GeneratedAssetsTest, EveryParticleDescriptionAndItsPictureLoad) {
  int descriptions = 0;
  for (const std::string& name : listed) {
    if (fs::path(name).extension() != ".plist") {
      continue;
    }
    ++descriptions;
    const auto description = engine::ParticleDescriptionCache::getInstance().load(name);
    ASSERT_TRUE(description) << name;
    EXPECT_GT(description->maxParticles, 0) << name;
    // The picture's name comes from inside the description, so this catches a description that
    // loads but refers to a picture that does not.
    EXPECT_TRUE(engine::TextureCache::getInstance().addImage(description->textureFileName))
        << name << " names " << description->textureFileName;
  }
  // An exact count, so adding or removing a .plist in the generated folder means changing this
  // number too.
  EXPECT_EQ(descriptions, 3) << "CardTap, SnowFall and TapPartical";
}

}  // namespace

#endif
