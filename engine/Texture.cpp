/*
 * Keeps a picture's key, size and density fixed while the pixels of a file picture come and go. A
 * texture built from a size alone starts released; getImage decodes the file on demand and
 * releaseImage drops the pixels again.
 */
#include "engine/Texture.hpp"

#include <cassert>
#include <utility>

#include "engine/ImageDecoder.hpp"
#include "engine/Log.hpp"

namespace engine {

// Members are initialised in declaration order, so image_ is filled before width_ and height_ read
// it.
Texture::Texture(std::string key, Image image, int density, Source source)
    : key_(std::move(key)),
      image_(std::move(image)),
      width_(image_.width),
      height_(image_.height),
      density_(density),
      source_(source) {
  assert(density_ >= 1);
  assert(image_.isValid());
}

Texture::Texture(std::string key, int width, int height, int density)
    : key_(std::move(key)),
      released_(true),
      width_(width),
      height_(height),
      density_(density),
      source_(Source::File) {
  assert(density_ >= 1);
  assert(width_ > 0 && height_ > 0);
}

Texture::~Texture() = default;

const Image& Texture::getImage() const {
  if (released_) {
    // Cleared before decoding, so a file that fails is not tried again on each call, only after
    // another releaseImage.
    released_ = false;
    std::string reason;
    std::optional<Image> image = ImageDecoder::getInstance().decodeFile(key_, reason);
    if (!image) {
      logWarningOnce("Couldn't load the picture %s: %s", key_.c_str(), reason.c_str());
      image_ = Image{};
    } else {
      image_ = std::move(*image);
    }
  }
  return image_;
}

void Texture::releaseImage() const {
  if (source_ != Source::File || released_) {
    return;
  }
  image_ = Image{};
  released_ = true;
}

void Texture::setBackendSlot(std::unique_ptr<BackendSlot> slot) const {
  // The old one goes first: it may free what the new one's backend reuses.
  backendSlot_.reset();
  backendSlot_ = std::move(slot);
}

}  // namespace engine
