/*
 * Finds a picture's width and height in its header bytes and returns a blank image of that size.
 * The PNG reader is tried first, then the JPEG reader, and the range check in decode() covers the
 * results of both.
 */
#include "backends/headless/SizeOnlyImageDecoder.hpp"

#include <array>
#include <cstring>

namespace headless {
namespace {

// Bounds the allocation in decode(): at 4 bytes a pixel, the largest picture takes 1 GiB.
constexpr int kMaxSide = 16384;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int bigEndian16(const std::uint8_t* p) {
  return (p[0] << 8) | p[1];
}

// After the 8-byte signature come the first chunk's length (4 bytes) and type (at 12), then the
// width at 16 and the height at 20, hence the 24 bytes needed.
bool pngSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    return false;
  }
  // A value above the int range turns negative here and is refused by decode().
  width = static_cast<int>(bigEndian32(bytes.data() + 16));
  height = static_cast<int>(bigEndian32(bytes.data() + 20));
  return true;
}

// Walks the segments from just after the two-byte start marker until one carries the size.
bool jpegSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
  if (bytes.size() < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) {
    return false;
  }
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xff) {
      return false;
    }
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    const int length = bigEndian16(bytes.data() + at + 2);
    // Start-of-frame markers carry the size; C4, C8 and CC are other tables.
    if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
      if (at + 9 > bytes.size()) {
        return false;
      }
      // Marker, length and a precision byte take 5 bytes; height comes before width.
      height = bigEndian16(bytes.data() + at + 5);
      width = bigEndian16(bytes.data() + at + 7);
      return true;
    }
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 is
    // followed by one at 20.
    at += 2 + static_cast<std::size_t>(length);
  }
  return false;
}

}  // namespace

std::optional<engine::Image> SizeOnlyImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                          const std::string&, std::string& reason) {
  int width = 0;
  int height = 0;
  if (!pngSize(bytes, width, height) && !jpegSize(bytes, width, height)) {
    reason = "not a PNG or JPEG picture";
    return std::nullopt;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    reason = "the picture's size is out of range";
    return std::nullopt;
  }
  engine::Image image;
  image.width = width;
  image.height = height;
  // All zeros is transparent black, which is the same premultiplied or not.
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  image.premultiplied = true;
  return image;
}

}  // namespace headless
