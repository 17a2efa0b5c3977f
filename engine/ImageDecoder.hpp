#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/Image.hpp"

namespace engine {

// A picture's size in pixels.
struct PictureSize {
  int width = 0;
  int height = 0;
};

// Turns picture bytes (PNG or JPEG; the web's also WebP) into an Image. The engine decodes nothing itself: a
// backend installs a decoder built on its image library. Until then every decode fails with "no image
// decoder".
class ImageDecoder {
 public:
  static ImageDecoder& getInstance();
  // Installs `decoder` (nullptr: back to the one that always fails).
  static void install(std::unique_ptr<ImageDecoder> decoder);

  virtual ~ImageDecoder() = default;

  // Decodes `bytes` read from `fileName` (the name is for messages and for telling formats apart).
  // Returns nullopt with the reason on failure.
  virtual std::optional<Image> decode(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                      std::string& reason) = 0;

  // Reads the file through FileUtils and decodes it.
  std::optional<Image> decodeFile(const std::string& fileName, std::string& reason);

  // As decode, for a picture that is drawn no larger than `atLeast`: where the format can decode
  // straight to a smaller size by a whole factor (a JPEG at 1/2, 1/4 or 1/8), the result may be
  // that smaller size, never below `atLeast` either way, which costs a fraction of a whole decode
  // and of its memory. The default decodes it whole.
  virtual std::optional<Image> decodeAtLeast(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                             PictureSize atLeast, std::string& reason);
  // Reads the file through FileUtils and decodes it as decodeAtLeast does.
  std::optional<Image> decodeFileAtLeast(const std::string& fileName, PictureSize atLeast,
                                         std::string& reason);

  // The size a PNG, JPEG or WebP picture declares in its header, without decoding it. nullopt with the
  // reason for bytes that are none of these.
  virtual std::optional<PictureSize> readSize(std::span<const std::uint8_t> bytes, std::string& reason);
  // Reads the file through FileUtils and reads its size.
  std::optional<PictureSize> readFileSize(const std::string& fileName, std::string& reason);
};

}  // namespace engine
