#pragma once

#include <cstdio>
#include <string>

#include "engine/ImageDecoder.hpp"

namespace testing_support {

// Decodes a tiny test format: the text "rgba W H\n" followed by W * H * 4 bytes of pixels.
// Counts its decodes so tests can see a picture was loaded only once.
class TestImageDecoder final : public engine::ImageDecoder {
 public:
  int decodes = 0;

  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string&,
                                      std::string& reason) override {
    ++decodes;
    const std::string text(bytes.begin(), bytes.end());
    int width = 0;
    int height = 0;
    int headerLength = 0;
    if (std::sscanf(text.c_str(), "rgba %d %d\n%n", &width, &height, &headerLength) != 2 ||
        headerLength == 0 || width <= 0 || height <= 0) {
      reason = "not a test picture";
      return std::nullopt;
    }
    engine::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(bytes.begin() + headerLength, bytes.end());
    if (!image.isValid()) {
      reason = "the pixels are cut short";
      return std::nullopt;
    }
    return image;
  }

  // A picture file of one colour in this format.
  static std::string encode(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a) {
    std::string text = "rgba " + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (int i = 0; i < width * height; ++i) {
      text += static_cast<char>(r);
      text += static_cast<char>(g);
      text += static_cast<char>(b);
      text += static_cast<char>(a);
    }
    return text;
  }
};

}  // namespace testing_support
