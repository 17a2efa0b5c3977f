/*
 * Turns decoded RGBA pictures into WebP bytes and back through libwebp. The file name alone
 * decides whether a picture qualifies and whether it is stored lossy or lossless; the encoder then
 * takes that kind with the pixels. Both directions return nullopt on failure and write the cause
 * into `reason`, which success leaves untouched.
 */
#include "tools/webpictures/WebPicture.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <webp/decode.h>
#include <webp/encode.h>

namespace webpictures {
namespace {

const char* encodingError(WebPEncodingError code) {
  switch (code) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "a size WebP cannot hold (at most 16383 pixels a side)";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "the picture is too big for WebP";
    default:
      return "the WebP encoder failed";
  }
}

bool endsWith(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) {
    return false;
  }
  // Compares from the last character backwards, which the size check above keeps inside `text`.
  // Only `text` is lowered, so `ending` must be given in lower case: "Card.PNG" matches ".png".
  return std::equal(ending.rbegin(), ending.rend(), text.rbegin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

}  // namespace

bool isPictureFile(const std::string& fileName) {
  return endsWith(fileName, ".png") || endsWith(fileName, ".jpg") || endsWith(fileName, ".jpeg");
}

WebPictureKind webPictureKind(const std::string& fileName) {
  // Names that are no picture at all also come out as Lossless, so ask isPictureFile first.
  return endsWith(fileName, ".jpg") || endsWith(fileName, ".jpeg") ? WebPictureKind::Lossy
                                                                   : WebPictureKind::Lossless;
}

std::optional<std::vector<std::uint8_t>> encodeWebPicture(const engine::Image& image, WebPictureKind kind,
                                                          std::string& reason) {
  if (!image.isValid() || image.premultiplied) {
    reason = "not a straight-alpha picture with pixels";
    return std::nullopt;
  }
  WebPConfig config;
  if (!WebPConfigInit(&config)) {
    reason = "this libwebp does not match its headers";
    return std::nullopt;
  }
  if (kind == WebPictureKind::Lossless) {
    WebPConfigLosslessPreset(&config, 6);
    // Keeps the colour under transparent pixels too, so the decoded picture is the source exactly.
    config.exact = 1;
  } else {
    config.quality = kLossyQuality;
    config.method = 6;
    // Chroma sampled with care, so a coloured edge on a background does not bleed.
    config.use_sharp_yuv = 1;
  }
  WebPPicture picture;
  WebPPictureInit(&picture);
  picture.use_argb = kind == WebPictureKind::Lossless ? 1 : 0;
  // The import sizes its buffers from these two fields, so they must be set before it.
  picture.width = image.width;
  picture.height = image.height;
  if (!WebPPictureImportRGBA(&picture, image.pixels.data(), image.width * 4)) {
    WebPPictureFree(&picture);
    reason = "out of memory";
    return std::nullopt;
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  // WebPMemoryWrite finds its buffer through custom_ptr and grows it as the encoder hands over
  // output.
  picture.custom_ptr = &writer;
  const bool encoded = WebPEncode(&config, &picture) != 0;
  // The result and the error are taken first, so that one free serves both success and failure.
  const WebPEncodingError error = picture.error_code;
  WebPPictureFree(&picture);
  if (!encoded) {
    WebPMemoryWriterClear(&writer);
    reason = encodingError(error);
    return std::nullopt;
  }
  // Copied because the writer's buffer belongs to libwebp and goes with the clear below.
  std::vector<std::uint8_t> bytes(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  return bytes;
}

std::optional<engine::Image> decodeWebPicture(std::span<const std::uint8_t> bytes, std::string& reason) {
  int width = 0;
  int height = 0;
  // Reads only the header, for the size of the buffer; bytes cut off later can pass here and fail
  // in the decode below.
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) {
    reason = "not a WebP picture";
    return std::nullopt;
  }
  engine::Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Rows are packed at four bytes a pixel: a 100 x 50 picture has a stride of 400 and needs 20000
  // bytes.
  if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.pixels.data(), image.pixels.size(), width * 4) ==
      nullptr) {
    reason = "the WebP data is damaged";
    return std::nullopt;
  }
  return image;
}

}  // namespace webpictures
