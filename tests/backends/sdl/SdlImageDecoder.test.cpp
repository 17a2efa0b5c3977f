#include "backends/sdl/SdlImageDecoder.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/Log.hpp"
#include "engine/TextureCache.hpp"
#include "game/ProcessState.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// A 4 x 2 picture: red, green, blue, see-through white on top; grey, black, half-transparent
// yellow, white below.
const Rgba kPixels[8] = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},   {255, 255, 255, 0},
                         {128, 128, 128, 255}, {0, 0, 0, 255},   {255, 255, 0, 128}, {255, 255, 255, 255}};

// Writes a picture with SDL: `blocks` x `blocks` squares of `blockSize` pixels for the JPEG (flat
// areas survive its compression), the 4 x 2 picture above for the PNG.
SDL_Surface* makeSurface(int width, int height, int blockSize) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& p = kPixels[(y / blockSize) * 4 + (x / blockSize)];
      auto* out = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      out[0] = p.r;
      out[1] = p.g;
      out[2] = p.b;
      out[3] = p.a;
    }
  }
  return surface;
}

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  const std::string text = testing_support::readWholeFile(path);
  return {text.begin(), text.end()};
}

class SdlImageDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
    SDL_Surface* png = makeSurface(4, 2, 1);
    ASSERT_EQ(IMG_SavePNG(png, (folder / "picture.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(png);
    SDL_Surface* jpeg = makeSurface(64, 32, 16);
    ASSERT_EQ(IMG_SaveJPG(jpeg, (folder / "picture.jpg").c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(jpeg);
  }
  void TearDown() override {
    resetProcessState();
    engine::setLogToStderr(true);
  }

  testing_support::TempFolder folder;
  sdl::SdlImageDecoder decoder;
};

TEST_F(SdlImageDecoderTest, DecodesAPngExactlyWithItsAlpha) {
  std::string reason;
  const std::vector<std::uint8_t> bytes = bytesOf(folder / "picture.png");
  const std::optional<engine::Image> image = decoder.decode(bytes, "picture.png", reason);
  ASSERT_TRUE(image) << reason;
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->height, 2);
  ASSERT_TRUE(image->isValid());
  EXPECT_FALSE(image->premultiplied);
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t* got = image->pixels.data() + i * 4;
    const Rgba& want = kPixels[i];
    EXPECT_EQ(got[3], want.a) << "alpha of pixel " << i;
    if (want.a != 0) {
      EXPECT_EQ(got[0], want.r) << "pixel " << i;
      EXPECT_EQ(got[1], want.g) << "pixel " << i;
      EXPECT_EQ(got[2], want.b) << "pixel " << i;
    }
  }
}

TEST_F(SdlImageDecoderTest, DecodesAJpegAsOpaqueColoursCloseToTheOriginal) {
  std::string reason;
  const std::vector<std::uint8_t> bytes = bytesOf(folder / "picture.jpg");
  const std::optional<engine::Image> image = decoder.decode(bytes, "picture.jpg", reason);
  ASSERT_TRUE(image) << reason;
  ASSERT_EQ(image->width, 64);
  ASSERT_EQ(image->height, 32);
  // The centre of each 16 x 16 square, where JPEG keeps flat colours within a few steps.
  for (int block = 0; block < 8; ++block) {
    const int x = (block % 4) * 16 + 8;
    const int y = (block / 4) * 16 + 8;
    const std::uint8_t* got = image->pixels.data() + (y * 64 + x) * 4;
    const Rgba& want = kPixels[block];
    EXPECT_EQ(got[3], 255) << "a JPEG has no alpha";
    if (want.a == 255) {
      EXPECT_NEAR(got[0], want.r, 8) << "square " << block;
      EXPECT_NEAR(got[1], want.g, 8) << "square " << block;
      EXPECT_NEAR(got[2], want.b, 8) << "square " << block;
    }
  }
}

TEST_F(SdlImageDecoderTest, BrokenOrEmptyBytesFailWithAReason) {
  const std::string garbage = "\x89PNG\r\n\x1a\n but nothing after";
  const std::vector<std::vector<std::uint8_t>> cases = {{}, {garbage.begin(), garbage.end()}, {1, 2, 3, 4}};
  for (const auto& bytes : cases) {
    std::string reason;
    EXPECT_FALSE(decoder.decode(bytes, "broken.png", reason));
    EXPECT_FALSE(reason.empty()) << "a failure says why";
  }
}

TEST_F(SdlImageDecoderTest, TheTextureCacheLoadsPicturesThroughIt) {
  engine::ImageDecoder::install(std::make_unique<sdl::SdlImageDecoder>());
  engine::FileUtils::getInstance().setSearchPaths({folder.path()});
  folder.write("broken.png", "not a picture");
  const std::shared_ptr<engine::Texture> png = engine::TextureCache::getInstance().addImage("picture.png");
  const std::shared_ptr<engine::Texture> jpeg = engine::TextureCache::getInstance().addImage("picture.jpg");
  ASSERT_NE(png, nullptr);
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(png->getPixelsWide(), 4);
  EXPECT_EQ(jpeg->getPixelsHigh(), 32);
  EXPECT_EQ(engine::TextureCache::getInstance().addImage("broken.png"), nullptr);
}

TEST_F(SdlImageDecoderTest, ReadsTheSizeFromTheHeaderAloneAndRefusesWhatIsNoPicture) {
  std::string reason;
  const std::vector<std::uint8_t> png = bytesOf(folder / "picture.png");
  const std::vector<std::uint8_t> jpeg = bytesOf(folder / "picture.jpg");
  const std::optional<engine::PictureSize> pngSize = decoder.readSize(png, reason);
  ASSERT_TRUE(pngSize) << reason;
  EXPECT_EQ(pngSize->width, 4);
  EXPECT_EQ(pngSize->height, 2);
  const std::optional<engine::PictureSize> jpegSize =
      decoder.readSize(std::span<const std::uint8_t>(jpeg.data(), jpeg.size() / 2), reason);
  ASSERT_TRUE(jpegSize) << "half a JPEG still has its header: " << reason;
  EXPECT_EQ(jpegSize->width, 64);
  EXPECT_EQ(jpegSize->height, 32);

  const std::vector<std::vector<std::uint8_t>> refused = {
      {},
      std::vector<std::uint8_t>(png.begin(), png.begin() + 20),  // cut inside the header
      std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 8),
      {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
      {0xff, 0xd8, 0xff, 0xda, 0x00, 0x08, 0, 0, 0, 0, 0, 0},  // image data before any frame
  };
  for (const std::vector<std::uint8_t>& bytes : refused) {
    reason.clear();
    EXPECT_FALSE(decoder.readSize(bytes, reason)) << bytes.size() << " bytes";
    EXPECT_FALSE(reason.empty());
  }
  std::vector<std::uint8_t> empty = png;
  std::fill(empty.begin() + 16, empty.begin() + 20, 0);  // a width of 0
  EXPECT_FALSE(decoder.readSize(empty, reason)) << "a picture without pixels";
}

#ifdef VELMORA_ASSET_DIR
// Every generated picture decodes to the size its PNG header names.
TEST_F(SdlImageDecoderTest, DecodesEveryGeneratedPicture) {
  if (!std::filesystem::is_directory(VELMORA_ASSET_DIR)) {
    GTEST_SKIP() << "no generated assets in " << VELMORA_ASSET_DIR;
  }
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSET_DIR)) {
    const std::string ending = entry.path().extension().string();
    if (ending != ".png" && ending != ".jpg") {
      continue;
    }
    ++pictures;
    const std::vector<std::uint8_t> bytes = bytesOf(entry.path().string());
    std::string reason;
    const std::optional<engine::Image> image =
        decoder.decode(bytes, entry.path().filename().string(), reason);
    ASSERT_TRUE(image) << entry.path() << ": " << reason;
    EXPECT_TRUE(image->isValid()) << entry.path();
    const std::optional<engine::PictureSize> header = decoder.readSize(bytes, reason);
    ASSERT_TRUE(header) << entry.path() << ": " << reason;
    EXPECT_EQ(header->width, image->width) << entry.path() << ": the header's size is the decoded size";
    EXPECT_EQ(header->height, image->height) << entry.path();
    if (ending == ".png" && bytes.size() > 24) {
      // The PNG header's width and height, big-endian, at bytes 16 and 20.
      const auto word = [&](std::size_t at) {
        return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
      };
      EXPECT_EQ(image->width, word(16)) << entry.path();
      EXPECT_EQ(image->height, word(20)) << entry.path();
    }
  }
  EXPECT_GT(pictures, 0);
}
#endif

}  // namespace
