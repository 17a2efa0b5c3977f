/*
 * Turns the bytes of an encoded picture into a tightly packed RGBA image. SDL2_image loads them
 * into a surface, a second surface holds the converted pixels, and the rows are copied out. Each
 * failure returns no image and puts the cause in `reason`.
 */
#include "backends/headless/sim/SimPictureDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace sim {

SimPictureDecoder::SimPictureDecoder() {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

std::optional<engine::Image> SimPictureDecoder::decode(std::span<const std::uint8_t> bytes,
                                                       const std::string&, std::string& reason) {
  if (bytes.empty()) {
    reason = "the file is empty";
    return std::nullopt;
  }
  // The stream reads the caller's bytes in place, which suffices because loading ends before this
  // returns. The 1 passed to IMG_Load_RW makes it close the stream, on failure too.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = source != nullptr ? IMG_Load_RW(source, 1) : nullptr;
  if (loaded == nullptr) {
    reason = IMG_GetError();
    return std::nullopt;
  }
  // RGBA32 means the bytes lie in the order R, G, B, A on either endianness.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    reason = SDL_GetError();
    return std::nullopt;
  }
  engine::Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  image.pixels.resize(rowBytes * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
  // A surface row may be padded, so the source steps by pitch while the image steps by width * 4:
  // 12 bytes for 3 pixels.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.pixels.data() + rowBytes * static_cast<std::size_t>(y),
                rows + static_cast<std::ptrdiff_t>(y) * rgba->pitch, rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace sim
