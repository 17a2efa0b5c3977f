/*
 * Checks a picture's byte count against its size and multiplies its colours by alpha in place.
 */
#include "engine/Image.hpp"

#include <cstddef>

namespace engine {

bool Image::isValid() const {
  return width > 0 && height > 0 &&
         pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

void Image::premultiply() {
  if (premultiplied) {
    return;
  }
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned alpha = pixels[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      // Rounded division by 255, exact for every byte pair.
      const unsigned product = pixels[i + c] * alpha + 128;
      // Colour 128 at alpha 128: 16384 + 128 = 16512, plus 64 is 16576, shifted gives 64.
      pixels[i + c] = static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
    }
  }
  premultiplied = true;
}

}  // namespace engine
