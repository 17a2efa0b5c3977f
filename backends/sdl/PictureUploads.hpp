#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "backends/sdl/ScaledPictureCache.hpp"
#include "backends/sdl/SoftwareStretch.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/PictureInk.hpp"
#include "engine/Texture.hpp"

namespace sdl {

class PictureUploads;

// One renderer's upload of a picture, kept in the picture's backend slot so that it goes when the
// picture goes. It frees its SDL_Texture while the uploads that made it live; after that SDL has
// freed it with the renderer.
class UploadedPicture : public engine::Texture::BackendSlot {
 public:
  struct Owner;
  UploadedPicture(std::weak_ptr<Owner> owner, SDL_Texture* texture, const engine::Texture& picture);
  ~UploadedPicture() override;
  UploadedPicture(const UploadedPicture&) = delete;
  UploadedPicture& operator=(const UploadedPicture&) = delete;

  SDL_Texture* const texture;
  const engine::Texture& picture;  // whose slot holds this
  int width = 0;                   // of the upload
  int height = 0;
  bool opaque = false;
  bool reduced = false;      // decoded at a fraction of the picture's size, for the size it was drawn at
  std::uint64_t serial = 0;  // which upload of its renderer's it is, from 1
  std::uint64_t lastDrawn = 0;
  // The software upload's own pixels, in place (no copy), for resizing as it is drawn, and where
  // each of its rows shows (made when first resized so).
  const std::uint8_t* inPlacePixels = nullptr;
  std::optional<std::vector<SeenColumns>> seenColumns;
  // Where the upload is not clear, when that leaves some of it out (software only).
  std::optional<engine::PictureInk> ink;

 private:
  friend class PictureUploads;
  std::weak_ptr<Owner> owner_;
  // The uploaded pixels, kept once the picture is drawn turned (software only).
  std::vector<std::uint8_t> turnedPixels_;
  bool turnedPixelsAsked_ = false;
};

// Uploads pictures to one SDL renderer on first use and keeps them in the pictures' slots: one
// colour goes up as one pixel, premultiplied pixels straight, a released picture at the size it is
// drawn at; pictures unseen for long give their uploads up.
class PictureUploads {
 public:
  // `renderer` and `resized` must outlive this object.
  PictureUploads(SDL_Renderer* renderer, bool software, ScaledPictureCache& resized);
  ~PictureUploads();
  PictureUploads(const PictureUploads&) = delete;
  PictureUploads& operator=(const PictureUploads&) = delete;

  // This renderer's upload of `texture`, or null.
  UploadedPicture* of(const engine::Texture& texture) const;
  // The upload of `texture`, made now if there is none, or none that is large enough for `drawn`
  // (the size the whole picture is drawn at); null when it cannot be shown. Marks it drawn in
  // `frame`.
  UploadedPicture* upload(const engine::Texture& texture, engine::PictureSize drawn, std::uint64_t frame);
  // The upload's pixels as a copy of our own, for drawing it turned; null when there are none
  // (read once, when first asked: a released picture is read again for it).
  const std::vector<std::uint8_t>* turnedPixels(UploadedPicture& upload);
  // Gives up the uploads (and the pixels) of pictures read from files unseen for more frames than
  // setForgetsAfter says.
  void forgetUnseen(std::uint64_t frame);

  void setReleasesPictures(bool releases) { releasesPictures_ = releases; }
  void setForgetsAfter(std::uint64_t frames) { forgetAfterFrames_ = frames; }
  std::size_t heldCount() const;
  int uploadCount() const { return uploads_; }

 private:
  SDL_Renderer* renderer_;
  bool software_;
  std::shared_ptr<UploadedPicture::Owner> owner_;
  int uploads_ = 0;
  bool releasesPictures_ = false;
  std::uint64_t forgetAfterFrames_ = 0;
};

// The largest size, in output pixels, at which the quads from `first` draw the whole of `texture`
// (its own size when a quad is skewed, turned or mirrored).
engine::PictureSize drawnSize(const engine::Texture& texture, const SDL_Vertex* first,
                              std::size_t vertexCount);

}  // namespace sdl
