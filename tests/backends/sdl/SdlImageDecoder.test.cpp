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
#include "tests/support/SurfaceRows.hpp"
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

// SDL_image's own decode of `bytes` as RGBA rows: what the game decoded with before JPEGs went
// to libjpeg directly.
std::vector<std::uint8_t> sdlImagePixels(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (loaded == nullptr) {
    return {};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  width = rgba->w;
  height = rgba->h;
  std::vector<std::uint8_t> pixels = testing_support::surfaceRows<std::uint8_t>(*rgba);
  SDL_FreeSurface(rgba);
  return pixels;
}

// `image` resized to `width` x `height` as the desktop window draws a large picture: SDL's
// software renderer copying it with linear filtering into a picture of that size (colour bytes
// R, G, B in the result).
std::vector<std::uint8_t> resizedBySdl(const engine::Image& image, int width, int height) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.width, image.height);
  SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  std::vector<std::uint8_t> pixels = testing_support::surfaceRows<std::uint8_t>(*target);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  return pixels;
}

// How far two pictures' colour channels lie apart: the mean difference, the share of channels
// more than one step apart, and the largest difference.
struct Difference {
  double mean = 0.0;
  double beyondOneStep = 0.0;
  int largest = 0;
};

Difference differenceOf(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference difference;
  std::size_t channels = 0;
  std::size_t far = 0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (i % 4 == 3) {
      continue;  // alpha: 255 in both
    }
    const int step = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    sum += step;
    far += step > 1 ? 1 : 0;
    difference.largest = std::max(difference.largest, step);
    ++channels;
  }
  difference.mean = channels > 0 ? sum / static_cast<double>(channels) : 0.0;
  difference.beyondOneStep = channels > 0 ? static_cast<double>(far) / static_cast<double>(channels) : 0.0;
  return difference;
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

TEST_F(SdlImageDecoderTest, DecodesAJpegToTheSamePixelsAsSdlImage) {
  const std::vector<std::uint8_t> bytes = bytesOf(folder / "picture.jpg");
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> before = sdlImagePixels(bytes, width, height);
  ASSERT_FALSE(before.empty()) << IMG_GetError();
  std::string reason;
  const std::optional<engine::Image> image = decoder.decode(bytes, "picture.jpg", reason);
  ASSERT_TRUE(image) << reason;
  EXPECT_EQ(image->width, width);
  EXPECT_EQ(image->height, height);
  EXPECT_TRUE(image->pixels == before) << "libjpeg straight into RGBA gives SDL_image's pixels";
}

TEST_F(SdlImageDecoderTest, DecodesAJpegAtTheSmallestFractionThatStillCoversTheSizeAskedFor) {
  const std::vector<std::uint8_t> bytes = bytesOf(folder / "picture.jpg");  // 64 x 32
  struct Case {
    engine::PictureSize atLeast;
    int width, height;
  };
  const Case cases[] = {
      {{32, 16}, 32, 16},  // exactly half
      {{33, 16}, 64, 32},  // a pixel more than half across: whole
      {{16, 4}, 16, 8},    // a quarter covers it; an eighth is too low
      {{1, 1}, 8, 4},      // libjpeg goes no further than an eighth
      {{0, 0}, 64, 32},    // no size: whole
      {{100, 100}, 64, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.atLeast.width) + " x " + std::to_string(c.atLeast.height));
    std::string reason;
    const std::optional<engine::Image> image = decoder.decodeAtLeast(bytes, "picture.jpg", c.atLeast, reason);
    ASSERT_TRUE(image) << reason;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_TRUE(image->isValid());
  }
  // A PNG has no cheaper size: whole, as decode gives it.
  std::string reason;
  const std::optional<engine::Image> png =
      decoder.decodeAtLeast(bytesOf(folder / "picture.png"), "picture.png", {2, 1}, reason);
  ASSERT_TRUE(png) << reason;
  EXPECT_EQ(png->width, 4);
}

TEST_F(SdlImageDecoderTest, BrokenJpegsFailWithTheirReason) {
  const std::vector<std::uint8_t> jpeg = bytesOf(folder / "picture.jpg");
  const std::vector<std::vector<std::uint8_t>> cases = {
      {0xff, 0xd8, 0xff},
      std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 40),  // cut inside the tables
      {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 8, 0, 0, 0, 0, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1},  // 0 x 0
  };
  for (const auto& bytes : cases) {
    std::string reason;
    EXPECT_FALSE(decoder.decodeAtLeast(bytes, "broken.jpg", {1, 1}, reason)) << bytes.size() << " bytes";
    EXPECT_FALSE(reason.empty()) << "a failure says why";
  }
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
    if (ending == ".jpg") {
      int width = 0;
      int height = 0;
      EXPECT_TRUE(image->pixels == sdlImagePixels(bytes, width, height)) << entry.path() << ": as SDL_image";
    }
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
// The large backgrounds (the title's and the board's), decoded at half their size where they are
// drawn at half or less (the title in the window's default 1280 x 768), against what the window
// showed before: the whole picture decoded, then resized by SDL. libjpeg halves it in the
// frequency domain, SDL averages pixels: they agree to within a step on all but 0.4 % (title) and
// 1.4 % (board) of the channels, along the sharpest edges; on average 0.4 of a step, at most 13.
TEST_F(SdlImageDecoderTest, TheBackgroundsDecodedAtHalfLookAsTheyDidResized) {
  for (const char* name : {"title_bg.jpg", "mahjong_bg_1.jpg"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = std::filesystem::path(VELMORA_ASSET_DIR) / name;
    if (!std::filesystem::is_regular_file(file)) {
      GTEST_SKIP() << "no generated assets in " << VELMORA_ASSET_DIR;
    }
    const std::vector<std::uint8_t> bytes = bytesOf(file.string());
    std::string reason;
    const std::optional<engine::Image> whole = decoder.decode(bytes, name, reason);
    ASSERT_TRUE(whole) << reason;
    const std::optional<engine::Image> half =
        decoder.decodeAtLeast(bytes, name, {whole->width / 2, whole->height / 2}, reason);
    ASSERT_TRUE(half) << reason;
    ASSERT_EQ(half->width, whole->width / 2);
    ASSERT_EQ(half->height, whole->height / 2);
    const Difference difference = differenceOf(resizedBySdl(*whole, half->width, half->height), half->pixels);
    EXPECT_LT(difference.mean, 1.0) << "on average less than a step apart";
    EXPECT_LT(difference.beyondOneStep, 0.02) << "98 % of channels within a step";
    EXPECT_LE(difference.largest, 32) << "no pixel visibly off";
  }
}
#endif

}  // namespace
