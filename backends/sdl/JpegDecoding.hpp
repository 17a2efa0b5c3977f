#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/Image.hpp"
#include "engine/ImageDecoder.hpp"

namespace sdl {

// Whether the bytes start as a JPEG does.
bool looksLikeJpeg(std::span<const std::uint8_t> bytes);

// Decodes a JPEG with libjpeg straight into RGBA rows (no intermediate picture to convert), at
// 1/2, 1/4 or 1/8 of its size when that is still at least `atLeast` either way (libjpeg then
// leaves out the finer detail as it decodes; a zero size asks for the whole picture). `handled` is
// false for the colour spaces it leaves to another decoder (CMYK); otherwise nullopt means broken
// bytes, with the reason.
std::optional<engine::Image> decodeJpeg(std::span<const std::uint8_t> bytes, engine::PictureSize atLeast,
                                        std::string& reason, bool& handled);

}  // namespace sdl
