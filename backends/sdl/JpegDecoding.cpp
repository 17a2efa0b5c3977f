#include "backends/sdl/JpegDecoding.hpp"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace sdl {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp of the call in progress. Only the functions below, whose locals are all plain C
// values, call setjmp, so the jump skips no destructor.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void exitWithError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void ignoreWarning(j_common_ptr) {}  // a damaged tail decodes as grey, as SDL_image leaves it

// The largest reduction libjpeg offers that keeps at least `atLeast`.
unsigned int reductionFor(JDIMENSION width, JDIMENSION height, engine::PictureSize atLeast) {
  if (atLeast.width <= 0 || atLeast.height <= 0) {
    return 1;
  }
  for (unsigned int denominator : {8u, 4u, 2u}) {
    const JDIMENSION reducedWidth = (width + denominator - 1) / denominator;
    const JDIMENSION reducedHeight = (height + denominator - 1) / denominator;
    if (reducedWidth >= static_cast<JDIMENSION>(atLeast.width) &&
        reducedHeight >= static_cast<JDIMENSION>(atLeast.height)) {
      return denominator;
    }
  }
  return 1;
}

// Reads the header and sets the output up; false on broken bytes or a colour space left to others.
bool startDecoding(jpeg_decompress_struct* info, ErrorManager* errors, std::span<const std::uint8_t> bytes,
                   engine::PictureSize atLeast, bool* handled) {
  if (setjmp(errors->jump) != 0) {
    return false;
  }
  jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(info, TRUE);
  if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
    *handled = false;
    return false;
  }
  info->out_color_space = JCS_EXT_RGBA;  // alpha filled with 255
  info->scale_num = 1;
  info->scale_denom = reductionFor(info->image_width, info->image_height, atLeast);
  jpeg_start_decompress(info);
  return true;
}

// Decodes every row into `pixels` (output_width * 4 bytes a row); false on broken bytes.
bool readRows(jpeg_decompress_struct* info, ErrorManager* errors, std::uint8_t* pixels) {
  if (setjmp(errors->jump) != 0) {
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(info->output_width) * 4;
  JSAMPROW rows[8];
  while (info->output_scanline < info->output_height) {
    const JDIMENSION first = info->output_scanline;
    JDIMENSION count = 0;
    while (count < 8 && first + count < info->output_height) {
      rows[count] = pixels + rowBytes * (first + count);
      ++count;
    }
    if (jpeg_read_scanlines(info, rows, count) == 0) {
      return false;  // no progress: cannot happen with the whole file in memory, but never loop
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

std::optional<engine::Image> decodeJpeg(std::span<const std::uint8_t> bytes, engine::PictureSize atLeast,
                                        std::string& reason, bool& handled) {
  handled = true;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = exitWithError;
  errors.base.output_message = ignoreWarning;
  jpeg_create_decompress(&info);
  std::optional<engine::Image> image;
  if (startDecoding(&info, &errors, bytes, atLeast, &handled)) {
    // SDL's own limit for a picture's bytes; a header claiming more is refused, not allocated.
    if (static_cast<std::uint64_t>(info.output_width) * info.output_height * 4 > 0x7fffffffu) {
      jpeg_destroy_decompress(&info);
      reason = "the JPEG is too large";
      return std::nullopt;
    }
    image.emplace();
    image->width = static_cast<int>(info.output_width);
    image->height = static_cast<int>(info.output_height);
    image->pixels.resize(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) *
                         4);
    if (!readRows(&info, &errors, image->pixels.data())) {
      image.reset();
    }
  }
  if (!image && handled) {
    reason = errors.message[0] != '\0' ? errors.message : "the JPEG could not be decoded";
  }
  jpeg_destroy_decompress(&info);
  return image;
}

}  // namespace sdl
