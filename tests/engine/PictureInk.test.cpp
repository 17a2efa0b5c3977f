#include "engine/PictureInk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using engine::Box;
using engine::PictureInk;

constexpr float kMargin = PictureInk::kMargin;

// `width` x `height` RGBA pixels whose alpha `alphaAt` gives, rows `stride` bytes apart. The colour
// and the bytes past each row are set, so that only alpha can count.
std::vector<std::uint8_t> pictureOf(int width, int height, const std::function<int(int, int)>& alphaAt,
                                    std::size_t stride = 0) {
  stride = stride == 0 ? static_cast<std::size_t>(width) * 4 : stride;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height), 0xee);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel =
          pixels.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
      pixel[0] = 200;
      pixel[1] = 100;
      pixel[2] = 50;
      pixel[3] = static_cast<std::uint8_t>(alphaAt(x, y));
    }
  }
  return pixels;
}

PictureInk inkOf(int width, int height, const std::function<int(int, int)>& alphaAt, std::size_t stride = 0) {
  const std::vector<std::uint8_t> pixels = pictureOf(width, height, alphaAt, stride);
  return PictureInk::of(pixels.data(), width, height,
                        stride == 0 ? static_cast<std::size_t>(width) * 4 : stride);
}

// Whether the box holds the pixel at (x, y) and the margin around it, as far as the picture of
// `width` x `height` reaches.
bool holds(const Box& box, int x, int y, int width, int height) {
  return box.left <= std::max(0.0f, static_cast<float>(x) - kMargin) &&
         box.top <= std::max(0.0f, static_cast<float>(y) - kMargin) &&
         box.right >= std::min(static_cast<float>(width), static_cast<float>(x + 1) + kMargin) &&
         box.bottom >= std::min(static_cast<float>(height), static_cast<float>(y + 1) + kMargin);
}

// The ink's box, its bands and its radius each hold every pixel that is not clear, with the margin;
// and the box is no larger than that (clipped to the picture).
TEST(PictureInk, HoldsEveryPixelThatShowsAndNoMore) {
  const struct {
    const char* what;
    int width, height;
    std::function<int(int, int)> alphaAt;
    bool narrows;
    bool worthBands;
  } cases[] = {
      {"one faint pixel", 32, 32, [](int x, int y) { return x == 10 && y == 20 ? 1 : 0; }, true, false},
      {"a disc (a snow flake)", 64, 64,
       [](int x, int y) { return std::hypot(x + 0.5 - 32.0, y + 0.5 - 32.0) < 24.0 ? 255 : 0; }, true, true},
      {"a title over a narrow ribbon", 120, 64,
       [](int x, int y) {
         return y >= 8 && y < 40 ? 255 : (y >= 44 && y < 60 && x >= 40 && x < 80 ? 200 : 0);
       },
       true, true},
      {"rounded corners (a button)", 40, 24,
       [](int x, int y) {
         const int cx = std::clamp(x, 3, 36);
         const int cy = std::clamp(y, 3, 20);
         return std::hypot(x - cx, y - cy) <= 3.0 ? 255 : 0;
       },
       false, false},
      {"opaque", 16, 16, [](int, int) { return 255; }, false, false},
      {"a column off the centre", 30, 20, [](int x, int) { return x == 25 ? 90 : 0; }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows two pixels longer than the picture, filled: only the picture's own pixels may count.
    const std::size_t stride = static_cast<std::size_t>(c.width) * 4 + 8;
    const PictureInk ink = inkOf(c.width, c.height, c.alphaAt, stride);
    EXPECT_EQ(ink.width(), c.width);
    EXPECT_EQ(ink.height(), c.height);
    EXPECT_EQ(ink.narrows(), c.narrows);
    EXPECT_EQ(ink.worthBands(), c.worthBands);
    ASSERT_FALSE(ink.empty());
    int left = c.width, top = c.height, right = 0, bottom = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (c.alphaAt(x, y) == 0) {
          continue;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
        bool inBand = false;
        for (const Box& band : ink.bands()) {
          inBand = inBand || holds(band, x, y, c.width, c.height);
        }
        EXPECT_TRUE(inBand) << "pixel (" << x << ", " << y << ") in a band";
        for (const float cornerX : {x, x + 1}) {
          for (const float cornerY : {y, y + 1}) {
            EXPECT_LE(std::hypot(cornerX - c.width / 2.0f, cornerY - c.height / 2.0f) + kMargin, ink.radius())
                << "pixel (" << x << ", " << y << ") in the radius";
          }
        }
      }
    }
    const auto clipped = [](float v, int size) { return std::clamp(v, 0.0f, static_cast<float>(size)); };
    EXPECT_EQ(ink.box().left, clipped(left - kMargin, c.width));
    EXPECT_EQ(ink.box().top, clipped(top - kMargin, c.height));
    EXPECT_EQ(ink.box().right, clipped(right + kMargin, c.width));
    EXPECT_EQ(ink.box().bottom, clipped(bottom + kMargin, c.height));
  }
}

// A clear picture has no ink to mark; one pixel's is that pixel and the margin.
TEST(PictureInk, AClearPictureHasNoneAndOnePixelsIsThatPixel) {
  const PictureInk clear = inkOf(20, 10, [](int, int) { return 0; });
  EXPECT_TRUE(clear.empty());
  EXPECT_TRUE(clear.bands().empty());
  EXPECT_TRUE(clear.narrows());

  const PictureInk one = inkOf(32, 32, [](int x, int y) { return x == 10 && y == 20 ? 255 : 0; });
  ASSERT_EQ(one.bands().size(), 1u);
  EXPECT_EQ(one.box().left, 8.0f);
  EXPECT_EQ(one.box().top, 18.0f);
  EXPECT_EQ(one.box().right, 13.0f);
  EXPECT_EQ(one.box().bottom, 23.0f);
  // The pixel's far corner (10, 21) is 6 across and 5 down from the centre.
  EXPECT_FLOAT_EQ(one.radius(), std::sqrt(61.0f) + kMargin * std::sqrt(2.0f));
}

}  // namespace
