/*
 * Turns the bytes of a picture file into RGBA pixels, packed with no gaps between rows. Both entry
 * points meet in decodeAtLeast, which offers JPEG-looking bytes to decodeJpeg and gives what that
 * leaves unhandled, like other formats, to SDL_image. A failure returns nullopt, with its cause in
 * `reason`.
 */
#include "backends/sdl/SdlImageDecoder.hpp"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "backends/sdl/JpegDecoding.hpp"

namespace sdl {

SdlImageDecoder::SdlImageDecoder() {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

std::optional<engine::Image> SdlImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                     const std::string& fileName, std::string& reason) {
  return decodeAtLeast(bytes, fileName, engine::PictureSize{}, reason);
}

std::optional<engine::Image> SdlImageDecoder::decodeAtLeast(std::span<const std::uint8_t> bytes,
                                                            const std::string& /*fileName*/,
                                                            engine::PictureSize atLeast,
                                                            std::string& reason) {
  if (bytes.empty()) {
    reason = "the file is empty";
    return std::nullopt;
  }
  if (looksLikeJpeg(bytes)) {
    bool handled = true;
    std::optional<engine::Image> image = decodeJpeg(bytes, atLeast, reason, handled);
    // An answer marked as handled is final even when it holds no image; otherwise it is dropped
    // and SDL_image tries the same bytes.
    if (handled) {
      return image;
    }
  }
  // The stream reads `bytes` in place, so they must stay alive until the load is done. The 1 given
  // to IMG_Load_RW makes it close the stream, also on failure.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) {
    reason = SDL_GetError();
    return std::nullopt;
  }
  // The format is told from the bytes themselves, so a picture with the wrong ending still loads.
  SDL_Surface* decoded = IMG_Load_RW(source, 1);
  if (decoded == nullptr) {
    reason = IMG_GetError();
    return std::nullopt;
  }
  engine::Image image;
  image.width = decoded->w;
  image.height = decoded->h;
  const std::size_t rowBytes = static_cast<std::size_t>(decoded->w) * 4;
  image.pixels.resize(rowBytes * static_cast<std::size_t>(decoded->h));
  // Straight into the picture's own buffer where SDL can (a JPEG's colours); pictures with a
  // palette or a see-through colour go through a converted copy, which turns those into alpha.
  SDL_LockSurface(decoded);
  // The tests run left to right, so nothing is converted for a palette or colour key. A failed
  // conversion falls through too, and the copy below overwrites the whole buffer.
  const bool direct =
      !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && SDL_HasColorKey(decoded) == SDL_FALSE &&
      SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                        SDL_PIXELFORMAT_RGBA32, image.pixels.data(), static_cast<int>(rowBytes)) == 0;
  SDL_UnlockSurface(decoded);
  if (direct) {
    SDL_FreeSurface(decoded);
    return image;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  // The converted surface has its own pixels, so freeing the source here serves both outcomes.
  SDL_FreeSurface(decoded);
  if (rgba == nullptr) {
    reason = SDL_GetError();
    return std::nullopt;
  }
  SDL_LockSurface(rgba);
  // Copied by rows because SDL may pad its own: a picture 3 wide fills 12 bytes here, while the
  // pitch can be larger.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.pixels.data() + rowBytes * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace sdl
