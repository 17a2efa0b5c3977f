#pragma once

#include "engine/ImageDecoder.hpp"

namespace web {

// Pictures decoded by the browser: every PNG and JPEG in the asset package is decoded while the
// page loads (emscripten's preload plugins), and a decode request finds that picture again by its
// bytes, so a copy in another folder is found too. Bytes the browser did not decode fail.
class WebImageDecoder final : public engine::ImageDecoder {
 public:
  std::optional<engine::Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) override;
};

}  // namespace web
