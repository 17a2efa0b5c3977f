#pragma once

#include "engine/ImageDecoder.hpp"

namespace headless {

// Reads only the size of a PNG or JPEG picture and gives a transparent image of that size. Without
// a window nothing is drawn, but hit tests and layouts need every picture's real size; this keeps
// the headless driver and its tests free of an image library and fast.
class SizeOnlyImageDecoder final : public engine::ImageDecoder {
 public:
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override;
};

}  // namespace headless
