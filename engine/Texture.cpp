#include "engine/Texture.hpp"

#include <cassert>
#include <utility>

namespace engine {

Texture::Texture(std::string key, Image image, int density)
    : key_(std::move(key)), image_(std::move(image)), density_(density) {
  assert(density_ >= 1);
  assert(image_.isValid());
}

Texture::~Texture() {
  releaseBackendHandle();
}

void Texture::setBackendHandle(void* handle, BackendDeleter deleter) {
  releaseBackendHandle();
  backendHandle_ = handle;
  backendDeleter_ = std::move(deleter);
}

void Texture::releaseBackendHandle() {
  if (backendHandle_ != nullptr && backendDeleter_) {
    backendDeleter_(backendHandle_);
  }
  backendHandle_ = nullptr;
  backendDeleter_ = nullptr;
}

}  // namespace engine
