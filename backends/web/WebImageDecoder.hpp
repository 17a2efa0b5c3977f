#pragma once

#include "engine/ImageDecoder.hpp"

namespace web {

// Pictures decoded by the browser. Before the game starts, every picture of the asset package (most of them
// WebP) is handed to the browser (velmoraPreparePictures). The canvas draws those pictures themselves, so
// drawing never decodes here; a decode request (for something that needs the pixels) finds the picture by its
// bytes (so a copy in another folder is found too) and copies its pixels out of the browser. Bytes that are
// not one of those pictures fail.
class WebImageDecoder final : public engine::ImageDecoder {
 public:
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override;
};

}  // namespace web
