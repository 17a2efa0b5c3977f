#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>

namespace testing_support {

// A 32-bit surface's pixels with the rows' padding left out, as bytes or as whole pixels (the
// element type), so that two drawings can be compared whatever pitch SDL gave each surface.
template <typename Element>
std::vector<Element> surfaceRows(const SDL_Surface& surface) {
  static_assert(4 % sizeof(Element) == 0, "a pixel is four bytes");
  const std::size_t rowBytes = static_cast<std::size_t>(surface.w) * 4;
  std::vector<Element> all(rowBytes / sizeof(Element) * static_cast<std::size_t>(surface.h));
  for (int y = 0; y < surface.h; ++y) {
    std::memcpy(
        reinterpret_cast<std::uint8_t*>(all.data()) + static_cast<std::size_t>(y) * rowBytes,
        static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch,
        rowBytes);
  }
  return all;
}

}  // namespace testing_support
