/*
 * Exercises the texture cache against small picture files written to a temporary folder, decoded
 * by test decoders that read a plain text header. The fixture gives each test new singletons and
 * two known pictures; a test then loads by name and checks which texture object comes back, how
 * many decodes it cost and what was logged. Ownership is followed by comparing shared pointers and
 * by backend slots that count their own destruction. The later tests cover pixels that are
 * released or deferred and then read back from the file on request.
 */
#include "engine/TextureCache.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/engine/TestImageDecoder.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::TempFolder;
using testing_support::TestImageDecoder;

// The test format's decoder that also reads a picture's size from its "rgba W H" line, as a real
// one reads it from a PNG header.
class SizedTestDecoder final : public engine::ImageDecoder {
 public:
  // Forwards to the inner decoder, so its counter rises for full decodes only.
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override {
    return pixels.decode(bytes, fileName, reason);
  }
  // Leaves the decode counter alone, which lets a test tell a load by size from a load that
  // decoded pixels. For "rgba 4 6" it gives 4 by 6 without looking at the bytes behind the header.
  std::optional<engine::PictureSize> readSize(std::span<const std::uint8_t> bytes,
                                              std::string& reason) override {
    // The span has no terminating zero, which sscanf needs; the string copy supplies one.
    const std::string text(bytes.begin(), bytes.end());
    engine::PictureSize size;
    if (std::sscanf(text.c_str(), "rgba %d %d\n", &size.width, &size.height) != 2) {
      reason = "not a test picture";
      return std::nullopt;
    }
    return size;
  }

  // Public so that a test can keep a reference to the counter after the decoder has been handed
  // over.
  TestImageDecoder pixels;
};

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
    // These singletons outlive a test, so whatever an earlier one left is dropped before this one
    // is set up. The asset path below is set on the new FileUtils and would be lost if the reset
    // came after it.
    engine::FileUtils::resetInstance();
    engine::TextureCache::resetInstance();
    auto owned = std::make_unique<TestImageDecoder>();
    // Taken before the move, which leaves `owned` empty. The installed decoder is owned elsewhere
    // from then on, so a test that installs another one must not use this pointer afterwards.
    decoder = owned.get();
    engine::ImageDecoder::install(std::move(owned));
    engine::FileUtils::getInstance().setPackagedAssetPath(assets.path());
    // The two pictures differ in size (4 by 6 and 2 by 2), so a width or height is enough to tell
    // which one was loaded.
    assets.write("card_0.png", TestImageDecoder::encode(4, 6, 255, 0, 0, 255));
    assets.write("card_1.png", TestImageDecoder::encode(2, 2, 0, 255, 0, 128));
  }
  void TearDown() override {
    engine::TextureCache::resetInstance();
    engine::ImageDecoder::install(nullptr);
    engine::FileUtils::resetInstance();
    engine::setLogToStderr(true);
  }
  engine::TextureCache& cache() { return engine::TextureCache::getInstance(); }

  TempFolder assets;
  TestImageDecoder* decoder = nullptr;
};

TEST_F(TextureCacheTest, LoadsEachPictureOnceAtTheAssetDensity) {
  // Density 2 is what makes the 4 by 6 pixels of card_0.png come out as 2 by 3 design units below.
  assets.write("manifest.txt", "velmora-assets 1\ndensity 2\nversion 0000000000000001\nfile card_0.png\n");
  // SetUp set this path before the manifest existed, so it is set again now that there is one to
  // find.
  engine::FileUtils::getInstance().setPackagedAssetPath(assets.path());

  const std::shared_ptr<engine::Texture> texture = cache().addImage("card_0.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(cache().addImage("card_0.png"), texture);
  EXPECT_EQ(decoder->decodes, 1) << "a cached picture is not decoded again";
  EXPECT_EQ(texture->getKey(), assets / "card_0.png") << "cached by full path";
  EXPECT_EQ(cache().textureForKey("card_0.png"), texture);
  EXPECT_EQ(cache().textureForKey(assets / "card_0.png"), texture);
  // The file exists, so null here shows that a lookup by key does not load anything.
  EXPECT_EQ(cache().textureForKey("card_1.png"), nullptr) << "not loaded yet";

  EXPECT_EQ(texture->getPixelsWide(), 4);
  EXPECT_EQ(texture->getPixelsHigh(), 6);
  EXPECT_EQ(texture->getDensity(), 2);
  EXPECT_FLOAT_EQ(texture->getContentWidth(), 2) << "design units are pixels / density";
  EXPECT_FLOAT_EQ(texture->getContentHeight(), 3);
  ASSERT_EQ(texture->getImage().pixels.size(), 4u * 6 * 4) << "the pixels are kept for the software renderer";
  // The first byte is the red channel of the first pixel, and card_0.png is pure red.
  EXPECT_EQ(texture->getImage().pixels[0], 255);
}

TEST_F(TextureCacheTest, AMissingOrUndecodablePictureIsNullAndLoggedOnce) {
  // The text does not start with "rgba", so the decoder matches no number and gives the reason
  // that the log line below ends with.
  assets.write("broken.png", "PNG but not really");
  // Three rounds ask for both names, yet one line for each is expected: a repeated failure must
  // not fill the log.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(cache().addImage("missing.png"), nullptr);
    EXPECT_EQ(cache().addImage("broken.png"), nullptr);
  }
  EXPECT_EQ(cache().getTextureCount(), 0u);
  EXPECT_EQ(engine::takeLogLines(), (std::vector<std::string>{
                                        "Couldn't load the picture missing.png: not found",
                                        "Couldn't load the picture broken.png: not a test picture",
                                    }));

  // card_0.png is present and well formed, so the missing decoder is the only thing left to fail
  // on. The log expected below holds this one line, which also shows that the earlier take emptied
  // it.
  engine::ImageDecoder::install(nullptr);
  EXPECT_EQ(cache().addImage("card_0.png"), nullptr);
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"Couldn't load the picture card_0.png: no image decoder"}));
}

// A backend's slot that counts how many of its kind were freed.
class CountedSlot : public engine::Texture::BackendSlot {
 public:
  // Keeps a reference, so the counter has to outlive the slot and whichever texture owns the slot.
  explicit CountedSlot(int& freed) : freed_(freed) {}
  ~CountedSlot() override { ++freed_; }

 private:
  int& freed_;
};

TEST_F(TextureCacheTest, PurgingKeepsTexturesThatAreStillHeld) {
  // Declared before the texture so that it is destroyed after it; the slot's destructor writes to
  // it.
  int freedHandles = 0;
  std::shared_ptr<engine::Texture> held = cache().addImage("card_0.png");  // as a sprite holds it
  ASSERT_NE(held, nullptr);
  auto heldSlot = std::make_unique<CountedSlot>(freedHandles);
  // Noted before the move so that the test can check at the end that the texture still has this
  // very slot.
  const engine::Texture::BackendSlot* heldSlotAddress = heldSlot.get();
  held->setBackendSlot(std::move(heldSlot));
  // The returned pointer is a temporary that ends with this statement, which leaves the cache as
  // the only owner of card_1.png. That is what makes it unused for the purge below.
  cache().addImage("card_1.png")->setBackendSlot(std::make_unique<CountedSlot>(freedHandles));
  ASSERT_EQ(cache().getTextureCount(), 2u);

  cache().removeUnusedTextures();
  EXPECT_EQ(cache().getTextureCount(), 1u) << "only the unused picture goes";
  EXPECT_EQ(freedHandles, 1) << "its backend handle is freed with it";
  EXPECT_EQ(cache().textureForKey("card_0.png"), held);

  // The cache gives up its entries whether they are in use or not; `held` keeps its texture alive.
  // The purge that follows then runs on an empty cache.
  cache().removeAllTextures();
  cache().removeUnusedTextures();
  EXPECT_EQ(cache().getTextureCount(), 0u);
  EXPECT_EQ(freedHandles, 1) << "the held texture is not freed";
  EXPECT_EQ(held->getPixelsWide(), 4) << "the held texture stays whole";
  EXPECT_EQ(held->getBackendSlot(), heldSlotAddress);

  const std::shared_ptr<engine::Texture> reloaded = cache().addImage("card_0.png");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_NE(reloaded, held) << "after a purge the picture is loaded anew";
  // card_0.png, card_1.png and card_0.png again make three; the reload could not reuse the pixels
  // of `held`.
  EXPECT_EQ(decoder->decodes, 3);

  // The cache let go of this texture earlier and `reloaded` is another object, so this was the
  // last owner. Its slot goes with it and the count rises from 1 to 2.
  held.reset();
  EXPECT_EQ(freedHandles, 2) << "the last user frees it";
}

TEST_F(TextureCacheTest, PicturesMadeInMemoryAndReplacedHandles) {
  int first = 0;  // before the texture: its deleter runs when the texture goes
  int second = 0;
  engine::Image image;
  image.width = 1;
  image.height = 1;
  image.pixels = {1, 2, 3, 4};
  // The key names no file. The pixels are handed in ready, four bytes for the single pixel.
  const std::shared_ptr<engine::Texture> texture = cache().addImage("made:glyphs", image);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(cache().textureForKey("made:glyphs"), texture);
  // A picture with no size or pixels is refused with null.
  EXPECT_EQ(cache().addImage("made:empty", engine::Image{}), nullptr);

  texture->setBackendSlot(std::make_unique<CountedSlot>(first));
  texture->setBackendSlot(std::make_unique<CountedSlot>(second));
  EXPECT_EQ(first, 1) << "a replaced handle is freed";
  EXPECT_EQ(second, 0);
  // Only the cache's reference goes; the local `texture` still owns the object and its second slot
  // until the test ends.
  cache().removeTextureForKey("made:glyphs");
  EXPECT_EQ(cache().textureForKey("made:glyphs"), nullptr);
}

TEST_F(TextureCacheTest, ReleasedPixelsAreReadAgainFromTheFileAndMadeOnesAreKept) {
  const std::shared_ptr<engine::Texture> card = cache().addImage("card_1.png");
  ASSERT_NE(card, nullptr);
  // A copy, because the texture's own pixels are about to be dropped.
  const std::vector<std::uint8_t> original = card->getImage().pixels;
  card->releaseImage();
  EXPECT_TRUE(card->isImageReleased());
  EXPECT_EQ(card->getPixelsWide(), 2) << "the size stays known without the pixels";
  EXPECT_FLOAT_EQ(card->getContentHeight(), 2);
  // Still the one decode of the first load, so neither the release nor the questions about size
  // went back to the file.
  EXPECT_EQ(decoder->decodes, 1);
  EXPECT_EQ(card->getImage().pixels, original) << "asked for, the pixels come back from the file";
  EXPECT_EQ(decoder->decodes, 2);
  EXPECT_FALSE(card->isImageReleased());

  engine::Image image;
  image.width = 1;
  image.height = 1;
  image.pixels = {1, 2, 3, 4};
  const std::shared_ptr<engine::Texture> made = cache().addImage("made:glyphs", image);
  // Has no effect on a picture without a file, since its pixels could not be had again.
  made->releaseImage();
  EXPECT_FALSE(made->isImageReleased()) << "nothing to read a picture made in memory from";
  EXPECT_EQ(made->getImage().pixels, image.pixels);

  // A file that went away meanwhile: no pixels, so the picture draws as nothing, said once.
  card->releaseImage();
  std::filesystem::remove(assets / "card_1.png");
  // The earlier request had brought the pixels back, so they were released again before the file
  // was removed; otherwise this would be answered from memory. What comes back is an invalid
  // image.
  EXPECT_FALSE(card->getImage().isValid());
  // A second release and request repeats the failure, and the single log line expected below
  // covers both.
  card->releaseImage();
  EXPECT_FALSE(card->getImage().isValid());
  EXPECT_EQ(engine::takeLogLines().size(), 1u);
}

// The fixture's decoder does not override readSize, so the base class looks for a real picture
// header and finds none in the test format.
TEST_F(TextureCacheTest, ADeferredPictureIsTheCachedOneOrNullWhenItsSizeCannotBeRead) {
  const std::shared_ptr<engine::Texture> loaded = cache().addImage("card_0.png");
  EXPECT_EQ(cache().addImageDeferred("card_0.png"), loaded) << "a cached picture is taken as it is";
  EXPECT_EQ(decoder->decodes, 1);
  EXPECT_EQ(cache().addImageDeferred("missing.png"), nullptr);
  EXPECT_EQ(cache().addImageDeferred("card_1.png"), nullptr) << "the test pictures have no PNG header";
  // Asked twice so that the log check also proves the failure is reported once.
  EXPECT_EQ(cache().addImageDeferred("card_1.png"), nullptr);
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{
                "Couldn't load the picture missing.png: not found",
                "Couldn't load the picture card_1.png: no PNG, JPEG or WebP header with a size",
            }));
  EXPECT_EQ(cache().getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, DeferringPixelsLoadsFilesByTheirSizeAndDecodesThemOnlyWhenAsked) {
  auto owned = std::make_unique<SizedTestDecoder>();
  // Refers into the decoder object itself, which stays where it is when the unique_ptr is moved,
  // so the counter can still be read after the installation.
  const TestImageDecoder& decodes = owned->pixels;
  engine::ImageDecoder::install(std::move(owned));
  cache().setDefersPixels(true);

  const std::shared_ptr<engine::Texture> card = cache().addImage("card_0.png");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->getPixelsWide(), 4);
  EXPECT_EQ(card->getPixelsHigh(), 6);
  // A deferred texture starts out in the same state as one whose pixels were released, with its
  // size already known.
  EXPECT_TRUE(card->isImageReleased());
  EXPECT_EQ(cache().addImage("card_0.png"), card);
  EXPECT_EQ(decodes.decodes, 0) << "a backend that draws from the file never needs the pixels";
  EXPECT_EQ(card->getImage().pixels.size(), 4u * 6 * 4) << "asked for, they are decoded";
  EXPECT_EQ(decodes.decodes, 1);

  EXPECT_EQ(cache().addImage("missing.png"), nullptr);
  EXPECT_EQ(engine::takeLogLines(),
            std::vector<std::string>{"Couldn't load the picture missing.png: not found"});
  engine::Image image;
  image.width = 1;
  image.height = 1;
  image.pixels = {1, 2, 3, 4};
  EXPECT_EQ(cache().addImage("made:glyphs", image)->getImage().pixels, image.pixels)
      << "a picture made in memory keeps its pixels";

  // Applies to loads from here on: card_1.png is decoded at once, which takes the count from 1 to
  // 2.
  cache().setDefersPixels(false);
  const std::shared_ptr<engine::Texture> other = cache().addImage("card_1.png");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->isImageReleased());
  EXPECT_EQ(decodes.decodes, 2) << "switched off, a file is decoded when it is loaded";
}

// The browser's backend keeps each name it found, so a board's sprites look their files up once;
// what it must not keep is a name it did not find (the second asset package brings it later) or a
// name found in folders the game searches no longer.
TEST_F(TextureCacheTest, DeferringPixelsFindsANameThatArrivesLaterAndFollowsTheSearchPaths) {
  engine::ImageDecoder::install(std::make_unique<SizedTestDecoder>());
  cache().setDefersPixels(true);

  // Must fail before the file is written, so that the next call shows the miss was not remembered.
  EXPECT_EQ(cache().addImage("late.png"), nullptr);
  assets.write("late.png", TestImageDecoder::encode(3, 5, 0, 0, 255, 255));
  const std::shared_ptr<engine::Texture> late = cache().addImage("late.png");
  ASSERT_NE(late, nullptr) << "a name missing once is looked for again";
  EXPECT_EQ(late->getPixelsHigh(), 5);

  const std::shared_ptr<engine::Texture> packaged = cache().addImage("card_0.png");
  ASSERT_NE(packaged, nullptr);
  cache().removeAllTextures();
  EXPECT_EQ(cache().addImage("card_0.png")->getKey(), assets / "card_0.png") << "forgotten, found again";

  TempFolder unpacked;
  // 8 by 2 against the packaged 4 by 6, so the width tells which of the two files was used.
  unpacked.write("card_0.png", TestImageDecoder::encode(8, 2, 0, 0, 0, 255));
  // The packaged card_0.png is still cached under its full path. The short name now leads to
  // another full path, so the cache must not answer with the old texture.
  engine::FileUtils::getInstance().setSearchPaths({unpacked.path()});
  const std::shared_ptr<engine::Texture> searched = cache().addImage("card_0.png");
  ASSERT_NE(searched, nullptr);
  EXPECT_EQ(searched->getKey(), unpacked / "card_0.png") << "new search paths find the name anew";
  EXPECT_EQ(searched->getPixelsWide(), 8);

  // The unpacked copy given up (its files gone, the search paths as they were): the picture is
  // still the packaged one, its size and its pixels.
  cache().removeAllTextures();
  // The search path still lists this folder. The lookup has to notice that the file is gone and
  // fall back to the packaged copy, which is 4 wide.
  std::filesystem::remove(unpacked / "card_0.png");
  const std::shared_ptr<engine::Texture> behind = cache().addImage("card_0.png");
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(behind->getPixelsWide(), 4);
  EXPECT_EQ(behind->getImage().pixels.size(), 4u * 6 * 4);

  // With no search paths left the packaged folder is still searched.
  engine::FileUtils::getInstance().setSearchPaths({});
  EXPECT_EQ(cache().addImage("card_0.png")->getKey(), assets / "card_0.png");
}

}  // namespace
