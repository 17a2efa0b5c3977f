#pragma once

#include <memory>
#include <string>

#include "engine/Image.hpp"

namespace engine {

// A picture ready to draw. It keeps its pixels (the software renderer draws from them) and one
// slot a backend may fill with its own object for it, such as its GPU texture, freed with the
// texture. Its size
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

  // Frees the pixels of a picture read from a file; those made in memory are kept. Const as
  // getImage is: the pixels are a cache of the file.
  void releaseImage() const;
  bool canReleaseImage() const { return source_ == Source::File; }
  bool isImageReleased() const { return released_; }

  // What a backend keeps beside the picture; it goes with the texture, or when replaced.
  class BackendSlot {
   public:
    virtual ~BackendSlot() = default;
  };
  // Setting a new one frees the old. Const: the slot is a cache beside the picture, and filling
  // or emptying it does not change what the texture shows.
  void setBackendSlot(std::unique_ptr<BackendSlot> slot) const;
  BackendSlot* getBackendSlot() const { return backendSlot_.get(); }

 private:
  std::string key_;
  // Filled again on demand by the const getImage, as a cache of the file would be.
  mutable Image image_;
  mutable bool released_ = false;
  int width_;
  int height_;
  int density_;
  Source source_;
  mutable std::unique_ptr<BackendSlot> backendSlot_;
};

}  // namespace engine
