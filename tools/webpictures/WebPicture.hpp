#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Image.hpp"

namespace webpictures {

// How a picture is stored for the web: photo-like backgrounds lose detail no one sees, everything
// with edges that matter (cards, text, buttons) keeps every pixel.
enum class WebPictureKind { Lossless, Lossy };

// The quality the lossy pictures are encoded at (0 to 100).
inline constexpr float kLossyQuality = 80.0f;

// A PNG or JPEG file by its name (any case), as the page finds its pictures.
bool isPictureFile(const std::string& fileName);

// A JPEG asset is a photo-like background, so it goes lossy; every other picture lossless.
WebPictureKind webPictureKind(const std::string& fileName);

// Encodes a straight-alpha picture as WebP. Lossless keeps every byte, also the colour under fully
// transparent pixels. nullopt with the reason when the encoder refuses it.
std::optional<std::vector<std::uint8_t>> encodeWebPicture(const engine::Image& image, WebPictureKind kind,
                                                          std::string& reason);

// Decodes WebP bytes into a straight-alpha picture. nullopt with the reason for bytes that are none.
std::optional<engine::Image> decodeWebPicture(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace webpictures
