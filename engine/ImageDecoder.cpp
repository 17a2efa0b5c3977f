/*
 * Reads picture sizes straight from file headers and passes whole decodes on to whichever decoder
 * is installed. The file functions fetch the bytes through FileUtils, then hand them to decode,
 * decodeAtLeast or readSize, and each failure travels back as nullopt with a text in `reason`. The
 * installed decoder sits in one process-wide slot, which is filled with an always-failing one when
 * it is found empty. The header parsers check lengths before they index, because the byte helpers
 * do not.
 */
#include "engine/ImageDecoder.hpp"

#include <algorithm>

#include "engine/FileUtils.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

class MissingImageDecoder final : public ImageDecoder {
 public:
  std::optional<Image> decode(std::span<const std::uint8_t>, const std::string&,
                              std::string& reason) override {
    reason = "no image decoder";
    return std::nullopt;
  }
};

// A function-local static is built on first use, so the slot is ready even for code that runs
// during static initialisation.
std::unique_ptr<ImageDecoder>& instanceSlot() {
  static std::unique_ptr<ImageDecoder> instance;
  return instance;
}

// Reads up to four bytes, most significant first: 00 00 05 00 gives 1280. The caller must make
// sure that at + count stays within the bytes.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = (value << 8) | bytes[at + i];
  }
  return value;
}

std::optional<PictureSize> pngSize(std::span<const std::uint8_t> bytes) {
  // The signature, then the header chunk: length, "IHDR", width, height.
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach just past the height: 8 of signature, 4 of length, 4 of name and 4 for each
  // dimension. The size test comes first so that the comparisons stay in range.
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
    return std::nullopt;
  }
  // A dimension with its top bit set turns negative in the cast, and readSize then rejects it.
  return PictureSize{static_cast<int>(bigEndian(bytes, 16, 4)), static_cast<int>(bigEndian(bytes, 20, 4))};
}

std::optional<PictureSize> jpegSize(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) {
    return std::nullopt;
  }
  // Segments follow the start marker, each with its length, until a start-of-frame names the size.
  std::size_t at = 2;
  // A marker takes two bytes and its length two more, so four must be left.
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xff) {
      return std::nullopt;
    }
    const std::uint8_t marker = bytes[at + 1];
    // Moves on by one byte only, since this second 0xff may itself begin the real marker.
    if (marker == 0xff) {
      ++at;  // fill byte
      continue;
    }
    const std::size_t length = bigEndian(bytes, at + 2, 2);
    // The start-of-frame markers share their range with three others: c4 (Huffman tables), c8
    // (reserved) and cc (arithmetic coding conditioning). Those are skipped like ordinary
    // segments.
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      // After the marker and length come one byte of sample precision, then the height at +5 and
      // the width at +7, so nine bytes are needed. Height is stored before width.
      if (at + 9 > bytes.size()) {
        return std::nullopt;
      }
      return PictureSize{static_cast<int>(bigEndian(bytes, at + 7, 2)),
                         static_cast<int>(bigEndian(bytes, at + 5, 2))};
    }
    // The length counts its own two bytes, so less than 2 is malformed.
    if (marker == 0xd9 || marker == 0xda || length < 2) {
      return std::nullopt;  // the image data or its end before any frame
    }
    // The marker's two bytes are not part of the length: a segment at 2 with length 16 puts the
    // next marker at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

// Starts from the last byte, which is the most significant: 00 05 gives 1280. Bounds are the
// caller's duty, as in bigEndian.
std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i > 0; --i) {
    value = (value << 8) | bytes[at + i - 1];
  }
  return value;
}

// The 30 bytes asked for up front cover the furthest read of all three variants, bytes 27 to 29.
std::optional<PictureSize> webpSize(std::span<const std::uint8_t> bytes) {
  // "RIFF", the length, "WEBP", then the first chunk's name and length; its data starts at 20.
  if (bytes.size() < 30 || !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") ||
      !std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP")) {
    return std::nullopt;
  }
  const auto chunk = bytes.subspan(12, 4);
  if (std::equal(chunk.begin(), chunk.end(), "VP8 ")) {
    // Lossy: a 3-byte frame tag, the start code, then 14 bits of width and of height.
    if (bytes[23] != 0x9d || bytes[24] != 0x01 || bytes[25] != 0x2a) {
      return std::nullopt;
    }
    // The mask drops the top two bits of each field, which hold a scaling hint and not size.
    return PictureSize{static_cast<int>(littleEndian(bytes, 26, 2) & 0x3fff),
                       static_cast<int>(littleEndian(bytes, 28, 2) & 0x3fff)};
  }
  if (std::equal(chunk.begin(), chunk.end(), "VP8L")) {
    // Lossless: a signature byte, then the width and the height less one, 14 bits each.
    if (bytes[20] != 0x2f) {
      return std::nullopt;
    }
    // Width fills the low 14 bits and height the next 14; the top four are ignored. All zeros
    // therefore mean a 1x1 picture.
    const std::uint32_t bits = littleEndian(bytes, 21, 4);
    return PictureSize{static_cast<int>((bits & 0x3fff) + 1), static_cast<int>(((bits >> 14) & 0x3fff) + 1)};
  }
  if (std::equal(chunk.begin(), chunk.end(), "VP8X")) {
    // Extended: 4 bytes of flags, then the canvas's width and height less one, 24 bits each.
    return PictureSize{static_cast<int>(littleEndian(bytes, 24, 3) + 1),
                       static_cast<int>(littleEndian(bytes, 27, 3) + 1)};
  }
  return std::nullopt;
}

}  // namespace

ImageDecoder& ImageDecoder::getInstance() {
  std::unique_ptr<ImageDecoder>& slot = instanceSlot();
  // Also runs after install(nullptr), which is how the failing decoder comes back.
  if (!slot) {
    slot = std::make_unique<MissingImageDecoder>();
  }
  return *slot;
}

// Destroys the previous decoder, so a reference from getInstance must not be kept across this
// call.
void ImageDecoder::install(std::unique_ptr<ImageDecoder> decoder) {
  instanceSlot() = std::move(decoder);
}

std::optional<Image> ImageDecoder::decodeFile(const std::string& fileName, std::string& reason) {
  // The empty size selects the whole-picture branch there, so both entry points share the reading
  // and the validity check.
  return decodeFileAtLeast(fileName, PictureSize{}, reason);
}

std::optional<Image> ImageDecoder::decodeAtLeast(std::span<const std::uint8_t> bytes,
                                                 const std::string& fileName, PictureSize /*atLeast*/,
                                                 std::string& reason) {
  return decode(bytes, fileName, reason);
}

std::optional<Image> ImageDecoder::decodeFileAtLeast(const std::string& fileName, PictureSize atLeast,
                                                     std::string& reason) {
  const std::optional<std::vector<std::uint8_t>> bytes = FileUtils::getInstance().readFile(fileName, &reason);
  if (!bytes) {
    return std::nullopt;
  }
  // No size asked for: the whole picture.
  std::optional<Image> image = atLeast.width > 0 && atLeast.height > 0
                                   ? decodeAtLeast(*bytes, fileName, atLeast, reason)
                                   : decode(*bytes, fileName, reason);
  // Checks what the backend returned, so callers get either a picture with matching pixels or
  // nullopt.
  if (image && !image->isValid()) {
    reason = "the decoder returned a picture without pixels";
    return std::nullopt;
  }
  return image;
}

std::optional<PictureSize> ImageDecoder::readSize(std::span<const std::uint8_t> bytes, std::string& reason) {
  // Each parser returns nullopt unless its own signature matches, so they can simply be tried in
  // turn.
  std::optional<PictureSize> size = pngSize(bytes);
  if (!size) {
    size = jpegSize(bytes);
  }
  if (!size) {
    size = webpSize(bytes);
  }
  // Catches zero sizes as well as the negative ones from oversized PNG fields.
  if (!size || size->width <= 0 || size->height <= 0) {
    reason = "no PNG, JPEG or WebP header with a size";
    return std::nullopt;
  }
  return size;
}

std::optional<PictureSize> ImageDecoder::readFileSize(const std::string& fileName, std::string& reason) {
  const std::optional<std::vector<std::uint8_t>> bytes = FileUtils::getInstance().readFile(fileName, &reason);
  if (!bytes) {
    return std::nullopt;
  }
  return readSize(*bytes, reason);
}

namespace {

// Put back by resetProcessState().
const ProcessReset kImageDecoderReset{ResetStage::Rest, [] { ImageDecoder::install(nullptr); }};

}  // namespace

}  // namespace engine
