#pragma once

#include "engine/ImageDecoder.hpp"

namespace sdl {

// Decodes PNG and JPEG pictures with SDL2_image into straight-alpha RGBA (a JPEG is opaque).
class SdlImageDecoder final : public engine::ImageDecoder {
 public:
  SdlImageDecoder();
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override;
};

}  // namespace sdl
