#pragma once

#include "engine/ImageDecoder.hpp"

namespace sdl {

// Decodes PNG and JPEG pictures into straight-alpha RGBA (a JPEG is opaque): JPEGs with libjpeg
// directly, which can also decode them at a fraction of their size, the rest with SDL2_image.
class SdlImageDecoder final : public engine::ImageDecoder {
 public:
  SdlImageDecoder();
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override;
  std::optional<engine::Image> decodeAtLeast(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                             engine::PictureSize atLeast, std::string& reason) override;
};

}  // namespace sdl
