#pragma once

#include <functional>
#include <string>

#include "engine/Image.hpp"

namespace engine {

// A picture ready to draw. It keeps its pixels (the software renderer draws from them) and one
// opaque handle a backend may attach, such as its GPU texture, freed with the texture. Its size
// in design units is its size in pixels divided by the density it was made at.
//
// A picture read from a file may let its pixels go once a backend holds its own copy of them
// (releaseImage); they are read from the file again when something asks for them.
class Texture {
 public:
  // Where the pixels come from: made in memory (kept for the texture's life), or read from the
  // file named by the key (they can be released and read again).
  enum class Source { Memory, File };

  Texture(std::string key, Image image, int density, Source source = Source::Memory);
  // A picture of the file named by `key` whose size is known and whose pixels are read when first
  // asked for.
  Texture(std::string key, int width, int height, int density);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The full path it was loaded from, or the key it was added under.
  const std::string& getKey() const { return key_; }

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  int getDensity() const { return density_; }
  float getContentWidth() const { return static_cast<float>(width_) / static_cast<float>(density_); }
  float getContentHeight() const { return static_cast<float>(height_) / static_cast<float>(density_); }
  // The pixels; released (or not yet read) ones are read from the file first. A file that cannot
  // be read gives an image without pixels (logged once), which draws as nothing.
  const Image& getImage() const;

  // Frees the pixels of a picture read from a file; those made in memory are kept.
  void releaseImage();
  bool canReleaseImage() const { return source_ == Source::File; }
  bool isImageReleased() const { return released_; }

  // The backend's own object for this picture. Setting a new one frees the old with its deleter.
  using BackendDeleter = std::function<void(void*)>;
  void setBackendHandle(void* handle, BackendDeleter deleter);
  void* getBackendHandle() const { return backendHandle_; }

 private:
  void releaseBackendHandle();

  std::string key_;
  // Filled again on demand by the const getImage, as a cache of the file would be.
  mutable Image image_;
  mutable bool released_ = false;
  int width_;
  int height_;
  int density_;
  Source source_;
  void* backendHandle_ = nullptr;
  BackendDeleter backendDeleter_;
};

}  // namespace engine
