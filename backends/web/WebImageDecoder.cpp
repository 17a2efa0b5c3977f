/*
 * Copies a picture's pixels out of the browser in two steps: a lookup by the file's bytes gives a
 * handle and the size, then a read fills a buffer of that size.
 */
#include "backends/web/WebImageDecoder.hpp"

#include "backends/web/WebJs.hpp"

namespace web {

std::optional<engine::Image> WebImageDecoder::decode(std::span<const std::uint8_t> bytes, const std::string&,
                                                     std::string& reason) {
  int width = 0;
  int height = 0;
  const int handle = velmoraImageFind(bytes.data(), static_cast<int>(bytes.size()), &width, &height);
  if (handle == 0) {
    reason = "the browser could not decode it (not a picture of the asset package)";
    return std::nullopt;
  }
  engine::Image image;
  image.width = width;
  image.height = height;
  // Four bytes a pixel: 100 by 50 takes 20000. The read gets no length, so this must come first.
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (velmoraImageRead(handle, image.pixels.data()) == 0 || !image.isValid()) {
    reason = "the browser's decoding of it is gone";
    return std::nullopt;
  }
  return image;
}

}  // namespace web
