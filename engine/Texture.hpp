#pragma once

#include <functional>
#include <string>

#include "engine/Image.hpp"

namespace engine {

// A picture ready to draw. It keeps its pixels (the software renderer draws from them) and one
// opaque handle a backend may attach, such as its GPU texture, freed with the texture. Its size
// in design units is its size in pixels divided by the density it was made at.
class Texture {
 public:
  Texture(std::string key, Image image, int density);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The full path it was loaded from, or the key it was added under.
  const std::string& getKey() const { return key_; }

  int getPixelsWide() const { return image_.width; }
  int getPixelsHigh() const { return image_.height; }
  int getDensity() const { return density_; }
  float getContentWidth() const { return static_cast<float>(image_.width) / static_cast<float>(density_); }
  float getContentHeight() const { return static_cast<float>(image_.height) / static_cast<float>(density_); }
  const Image& getImage() const { return image_; }

  // The backend's own object for this picture. Setting a new one frees the old with its deleter.
  using BackendDeleter = std::function<void(void*)>;
  void setBackendHandle(void* handle, BackendDeleter deleter);
  void* getBackendHandle() const { return backendHandle_; }

 private:
  void releaseBackendHandle();

  std::string key_;
  Image image_;
  int density_;
  void* backendHandle_ = nullptr;
  BackendDeleter backendDeleter_;
};

}  // namespace engine
