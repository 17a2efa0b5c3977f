/*
 * Checks an image's premultiplication over every pairing of an 8-bit value with an alpha, and that
 * validity depends on the byte count.
 */
#include "engine/Image.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Each row holds one alpha and each column one value. Value 3 at alpha 128 gives 384 / 255 = 1.51,
// so 2 is expected, where cutting off the fraction would give 1.
TEST(ImageTest, PremultiplyRoundsEveryChannelOnce) {
  engine::Image image;
  image.width = 256;
  image.height = 256;
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (int value = 0; value < 256; ++value) {
      image.pixels.insert(image.pixels.end(),
                          {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value),
                           static_cast<std::uint8_t>(255 - value), static_cast<std::uint8_t>(alpha)});
    }
  }
  ASSERT_TRUE(image.isValid());
  image.premultiply();
  ASSERT_TRUE(image.premultiplied);
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (int value = 0; value < 256; ++value) {
      const size_t at = static_cast<size_t>(alpha * 256 + value) * 4;
      const int expected = static_cast<int>(std::lround(value * alpha / 255.0));
      ASSERT_EQ(image.pixels[at], expected) << "value " << value << " alpha " << alpha;
      ASSERT_EQ(image.pixels[at + 3], alpha) << "alpha is kept";
    }
  }
  const std::vector<std::uint8_t> once = image.pixels;
  // A second pass would turn that 2 into 1.
  image.premultiply();
  EXPECT_EQ(image.pixels, once) << "a premultiplied image is not multiplied again";
}

TEST(ImageTest, ValidOnlyWithMatchingPixels) {
  engine::Image image;
  EXPECT_FALSE(image.isValid());
  image.width = 2;
  image.height = 1;
  // Two pixels of four bytes need 8, so 7 is one short.
  image.pixels.resize(7);
  EXPECT_FALSE(image.isValid());
  image.pixels.resize(8);
  EXPECT_TRUE(image.isValid());
}

}  // namespace
