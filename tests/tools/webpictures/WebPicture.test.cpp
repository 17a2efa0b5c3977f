/*
 * Builds small pictures in memory, encodes them as WebP and checks the decoded pixels, the
 * refusals and the size read from the header. The generators make opposite cases: hard edges with
 * transparency for the lossless path, grainy gradients for the lossy one. Encoding that is
 * expected to work goes through one helper, which reports a failure with the encoder's reason. The
 * grain is a fixed sequence, so each run encodes the same input.
 */
#include "tools/webpictures/WebPicture.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "PictureDifference.hpp"
#include "engine/ImageDecoder.hpp"

namespace {

using webpictures::WebPictureKind;

// The new bytes are zero, which is transparent black, so a caller has to write alpha as well as
// colour. At four bytes per pixel, 9 x 7 takes 252 bytes.
engine::Image picture(int width, int height) {
  engine::Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width * height * 4));
  return image;
}

// A card-like picture: a sharp dark outline on ivory, one half-transparent pixel, and fully
// transparent corners that still hold a colour (an encoder that drops it is not exact).
engine::Image cardLike() {
  engine::Image image = picture(9, 7);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
      const bool edge = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
      p[0] = edge ? 20 : 250;
      p[1] = edge ? 30 : 240;
      p[2] = edge ? 90 : 220;
      p[3] = 255;
    }
  }
  // Pixel indexes in rows of 9: 0 and 8 end the first row, 54 = 6 * 9 and 62 = 54 + 8 the last.
  // This has to follow the loop, which sets alpha to 255.
  for (const int corner : {0, 8, 54, 62}) {
    std::uint8_t* p = &image.pixels[static_cast<std::size_t>(corner * 4)];
    p[0] = 200, p[1] = 10, p[2] = 130, p[3] = 0;
  }
  // Alpha of the middle pixel, x 4 and y 3: pixel 31, byte 127.
  image.pixels[(3 * 9 + 4) * 4 + 3] = 128;
  return image;
}

// A photo-like picture: smooth gradients with a little grain (a fixed sequence), opaque.
engine::Image gradient(int width, int height) {
  engine::Image image = picture(width, height);
  std::uint32_t grain = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      grain = grain * 1103515245u + 12345u;
      // The remainder is 0 to 8, so the noise runs from -4 to 4; the unsigned arithmetic above
      // wraps by design of the type.
      const int noise = static_cast<int>((grain >> 16) % 9) - 4;
      std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * width + x) * 4)];
      // Both sides must be at least 2, or this divides by zero. At width 96 red runs from 20 to
      // 220 before the noise, 16 to 224 with it.
      p[0] = static_cast<std::uint8_t>(std::clamp(x * 200 / (width - 1) + 20 + noise, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(y * 200 / (height - 1) + 20 - noise, 0, 255));
      p[2] = static_cast<std::uint8_t>(128 + noise);
      p[3] = 255;
    }
  }
  return image;
}

// A failed encoding gives an empty vector and a non-fatal failure, so the calling test carries on
// with no bytes.
std::vector<std::uint8_t> encoded(const engine::Image& image, WebPictureKind kind) {
  std::string reason;
  std::optional<std::vector<std::uint8_t>> bytes = webpictures::encodeWebPicture(image, kind, reason);
  EXPECT_TRUE(bytes) << reason;
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// The engine's own header reading, as every decoder inherits it.
class HeaderOnlyDecoder final : public engine::ImageDecoder {
 public:
  std::optional<engine::Image> decode(std::span<const std::uint8_t>, const std::string&,
                                      std::string& reason) override {
    // Because this refuses, a size from readSize cannot have come from decoding the pixels.
    reason = "headers only";
    return std::nullopt;
  }
};

TEST(WebPictureKind, PicturesByNameAndPhotosLossyEverythingWithEdgesLossless) {
  for (const char* name : {"a.png", "b.jpg", "c.jpeg", "D.PNG", "E.Jpg"}) {
    EXPECT_TRUE(webpictures::isPictureFile(name)) << name;
  }
  // Only the last extension counts, dot included: "png" has none, and "a.png.txt" ends in another.
  for (const char* name : {"btn.mp3", "font.fnt", "png", "a.png.txt", "manifest.txt"}) {
    EXPECT_FALSE(webpictures::isPictureFile(name)) << name;
  }
  const struct {
    const char* name;
    WebPictureKind kind;
  } cases[] = {
      {"title_bg.jpg", WebPictureKind::Lossy},       {"Photo.JPEG", WebPictureKind::Lossy},
      {"Help_screen.png", WebPictureKind::Lossless}, {"card_0.png", WebPictureKind::Lossless},
      {"jpg.png", WebPictureKind::Lossless},         {"font.png", WebPictureKind::Lossless},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(webpictures::webPictureKind(c.name), c.kind) << c.name;
  }
}

TEST(WebPicture, LosslessGivesBackEveryByteEvenUnderTransparentPixels) {
  const engine::Image source = cardLike();
  std::string reason;
  const std::optional<engine::Image> decoded =
      webpictures::decodeWebPicture(encoded(source, WebPictureKind::Lossless), reason);
  ASSERT_TRUE(decoded) << reason;
  EXPECT_EQ(decoded->width, source.width);
  EXPECT_EQ(decoded->height, source.height);
  EXPECT_EQ(decoded->pixels, source.pixels) << "lossless must be the source exactly";
}

TEST(WebPicture, LossyStaysCloseToASmoothPictureAndIsSmallerThanLossless) {
  const engine::Image source = gradient(96, 64);
  const std::vector<std::uint8_t> lossy = encoded(source, WebPictureKind::Lossy);
  std::string reason;
  const std::optional<engine::Image> decoded = webpictures::decodeWebPicture(lossy, reason);
  ASSERT_TRUE(decoded) << reason;
  const PictureDifference difference = pictureDifference(source, *decoded);
  EXPECT_LE(difference.largest, 24) << "a grainy gradient comes back close, its grain smoothed";
  EXPECT_LE(difference.mean, 3.0);
  EXPECT_LT(lossy.size(), encoded(source, WebPictureKind::Lossless).size());
}

TEST(WebPicture, RefusesWhatIsNoStraightAlphaPicture) {
  engine::Image premultiplied = cardLike();
  premultiplied.premultiplied = true;
  engine::Image cutShort = cardLike();
  // One byte short of the 252 that 9 x 7 pixels need, so the buffer no longer matches the stated
  // size.
  cutShort.pixels.pop_back();
  for (const engine::Image* image : {&premultiplied, &cutShort}) {
    std::string reason;
    EXPECT_FALSE(webpictures::encodeWebPicture(*image, WebPictureKind::Lossless, reason));
    EXPECT_FALSE(reason.empty());
  }
}

TEST(WebPicture, DecodingRefusesOtherAndDamagedBytes) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  std::vector<std::uint8_t> cut = encoded(gradient(64, 64), WebPictureKind::Lossy);
  // Half the file keeps its opening bytes but loses picture data, so the signature alone must not
  // be enough to accept it.
  cut.resize(cut.size() / 2);
  for (const std::vector<std::uint8_t>* bytes : {&png, &cut}) {
    std::string reason;
    EXPECT_FALSE(webpictures::decodeWebPicture(*bytes, reason)) << bytes->size() << " bytes";
    EXPECT_FALSE(reason.empty());
  }
}

// The web game reads a picture's size from its header before the browser decodes it: each of the
// three WebP forms (lossy, lossless, and extended, which lossy with alpha takes).
TEST(WebPictureHeader, TheEngineReadsTheSizeOfEachForm) {
  engine::Image translucent = gradient(37, 21);
  // One pixel that is not opaque is enough: plain lossy data has no alpha, so the file needs the
  // extended form.
  translucent.pixels[3] = 100;
  const struct {
    const char* form;
    engine::Image image;
    WebPictureKind kind;
    const char* chunk;
  } cases[] = {
      {"lossy", gradient(37, 21), WebPictureKind::Lossy, "VP8 "},
      {"lossless", cardLike(), WebPictureKind::Lossless, "VP8L"},
      {"extended", translucent, WebPictureKind::Lossy, "VP8X"},
  };
  HeaderOnlyDecoder decoder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    const std::vector<std::uint8_t> bytes = encoded(c.image, c.kind);
    ASSERT_GE(bytes.size(), 16u);
    // The file opens with RIFF, a four-byte length and WEBP, so the first chunk's tag is bytes 12
    // to 15.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), c.chunk) << "the form under test";
    std::string reason;
    const std::optional<engine::PictureSize> size = decoder.readSize(bytes, reason);
    ASSERT_TRUE(size) << reason;
    EXPECT_EQ(size->width, c.image.width);
    EXPECT_EQ(size->height, c.image.height);
    // Cut before the size: no size rather than a wrong one.
    EXPECT_FALSE(decoder.readSize(std::span<const std::uint8_t>(bytes.data(), 26), reason));
  }
}

}  // namespace
