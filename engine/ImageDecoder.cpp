#include "engine/ImageDecoder.hpp"

#include "engine/FileUtils.hpp"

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

std::unique_ptr<ImageDecoder>& instanceSlot() {
  static std::unique_ptr<ImageDecoder> instance;
  return instance;
}

}  // namespace

ImageDecoder& ImageDecoder::getInstance() {
  std::unique_ptr<ImageDecoder>& slot = instanceSlot();
  if (!slot) {
    slot = std::make_unique<MissingImageDecoder>();
  }
  return *slot;
}

void ImageDecoder::install(std::unique_ptr<ImageDecoder> decoder) {
  instanceSlot() = std::move(decoder);
}

std::optional<Image> ImageDecoder::decodeFile(const std::string& fileName, std::string& reason) {
  const std::optional<std::vector<std::uint8_t>> bytes = FileUtils::getInstance().readFile(fileName, &reason);
  if (!bytes) {
    return std::nullopt;
  }
  std::optional<Image> image = decode(*bytes, fileName, reason);
  if (image && !image->isValid()) {
    reason = "the decoder returned a picture without pixels";
    return std::nullopt;
  }
  return image;
}

}  // namespace engine
