#pragma once

#include "engine/ImageDecoder.hpp"

namespace sim {

// Decodes PNG and JPEG pictures with SDL2_image into straight-alpha RGBA, so that the driver's
// cards and buttons have their pictures' sizes. Used in a build without the SDL layer, whose own
// decoder takes its place when it is there.
class SimPictureDecoder final : public engine::ImageDecoder {
 public:
  SimPictureDecoder();
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override;
};

}  // namespace sim
