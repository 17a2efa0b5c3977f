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

// Fills a 32-bit surface with a background in which every byte varies, the fourth included, so
// that a pixel blended or left otherwise than it should be shows.
inline void fillEveryByteVarying(SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      row[x] = static_cast<std::uint32_t>((x * 3) & 0xff) << 16 |
               static_cast<std::uint32_t>((y * 5) & 0xff) << 8 | static_cast<std::uint32_t>((x + y) & 0xff) |
               static_cast<std::uint32_t>((x * y) & 0xff) << 24;
    }
  }
}

}  // namespace testing_support
