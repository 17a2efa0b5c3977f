#include "backends/sdl/PictureUploads.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Log.hpp"

namespace sdl {
namespace {

// Whether every pixel of the picture is the same.
bool isOneColour(const engine::Image& image) {
  const std::uint8_t* first = image.pixels.data();
  for (std::size_t i = 4; i + 3 < image.pixels.size(); i += 4) {
    if (std::memcmp(first, image.pixels.data() + i, 4) != 0) {
      return false;
    }
  }
  return true;
}

// SDL blends straight (not premultiplied) alpha; a premultiplied picture is divided back.
std::vector<std::uint8_t> straightPixels(std::vector<std::uint8_t> pixels, bool premultiplied) {
  if (premultiplied) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      const unsigned alpha = pixels[i + 3];
      for (std::size_t c = 0; c < 3; ++c) {
        pixels[i + c] =
            alpha == 0
                ? 0
                : static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
      }
    }
  }
  return pixels;
}

// Whether no pixel of the picture lets anything through.
bool isOpaque(const engine::Image& image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 255) {
      return false;
    }
  }
  return true;
}

// The pixels as uploaded: one pixel of a picture of one colour, straight alpha.
std::vector<std::uint8_t> uploadedPixels(const engine::Image& image, bool onePixel) {
  if (!onePixel && !image.premultiplied) {
    return image.pixels;
  }
  return straightPixels(
      onePixel ? std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 4) : image.pixels,
      image.premultiplied);
}

// Turned quads are drawn by our own code from pictures of up to this many pixels (a copy of them
// is kept).
constexpr std::size_t kMostTurnedPicturePixels = 640 * 480;

}  // namespace

// What the uploads share with the uploads they made: the renderer's resized copies, and which
// uploads are held.
struct UploadedPicture::Owner {
  explicit Owner(ScaledPictureCache& cache) : resized(cache) {}
  ScaledPictureCache& resized;
  std::unordered_set<UploadedPicture*> held;
};

UploadedPicture::UploadedPicture(std::weak_ptr<Owner> owner, SDL_Texture* uploaded, const engine::Texture& of)
    : texture(uploaded), picture(of), owner_(std::move(owner)) {}

UploadedPicture::~UploadedPicture() {
  // Once the renderer is gone SDL has freed the texture with it.
  if (const std::shared_ptr<Owner> owner = owner_.lock()) {
    owner->resized.forgetSource(texture);
    SDL_DestroyTexture(texture);
    owner->held.erase(this);
  }
}

PictureUploads::PictureUploads(SDL_Renderer* renderer, bool software, ScaledPictureCache& resized)
    : renderer_(renderer), software_(software), owner_(std::make_shared<UploadedPicture::Owner>(resized)) {}

PictureUploads::~PictureUploads() = default;

std::size_t PictureUploads::heldCount() const {
  return owner_->held.size();
}

UploadedPicture* PictureUploads::of(const engine::Texture& texture) const {
  auto* upload = dynamic_cast<UploadedPicture*>(texture.getBackendSlot());
  return upload != nullptr && upload->owner_.lock() == owner_ ? upload : nullptr;
}

UploadedPicture* PictureUploads::upload(const engine::Texture& texture, engine::PictureSize drawn,
                                        std::uint64_t frame) {
  if (UploadedPicture* held = of(texture)) {
    if (!held->reduced || (drawn.width <= held->width && drawn.height <= held->height)) {
      held->lastDrawn = frame;
      return held;
    }
    // Drawn larger than it was decoded for: decoded again for the new size.
    texture.setBackendSlot(nullptr);
  }
  // A picture read from a file for this window alone (its pixels go once uploaded) is decoded at
  // the size it is drawn at where its format allows that cheaply: the title's large background
  // drawn at half its size costs a quarter of the decoding, memory and upload. Not for a
  // renderer that keeps the pictures' pixels, nor on the GPU, which resizes as it draws.
  std::optional<engine::Image> reducedImage;
  if (software_ && releasesPictures_ && texture.canReleaseImage() && texture.isImageReleased() &&
      drawn.width > 0 && drawn.height > 0 &&
      (drawn.width < texture.getPixelsWide() || drawn.height < texture.getPixelsHigh())) {
    std::string reason;
    reducedImage = engine::ImageDecoder::getInstance().decodeFileAtLeast(texture.getKey(), drawn, reason);
    if (!reducedImage) {
      engine::logWarningOnce("Couldn't load the picture %s: %s", texture.getKey().c_str(), reason.c_str());
      return nullptr;
    }
  }
  const engine::Image& image = reducedImage ? *reducedImage : texture.getImage();
  if (!image.isValid()) {
    return nullptr;
  }
  // A picture of one colour (a screen-sized dimming overlay) goes up as one pixel of it:
  // stretched over the quad it draws the same, in a ten-millionth of the memory.
  const bool onePixel = isOneColour(image);
  const int width = onePixel ? 1 : image.width;
  const int height = onePixel ? 1 : image.height;
  // In the pictures' own byte order: a picture with see-through pixels is then blended by the
  // same blitter, to the same pixels, whether it is copied or resized first. (The pictures
  // without any are copied from resized copies in the output's own format.)
  // Streaming on the software renderer, whose upload is a plain surface either way, so that its
  // pixels can be read in place.
  SDL_Texture* uploaded =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
  if (uploaded == nullptr) {
    engine::logWarningOnce("Couldn't upload %s: %s", texture.getKey().c_str(), SDL_GetError());
    return nullptr;
  }
  if (onePixel || image.premultiplied) {
    const std::vector<std::uint8_t> pixels = uploadedPixels(image, onePixel);
    SDL_UpdateTexture(uploaded, nullptr, pixels.data(), width * 4);
  } else {
    SDL_UpdateTexture(uploaded, nullptr, image.pixels.data(), width * 4);
  }
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  ++uploads_;
  auto made = std::make_unique<UploadedPicture>(owner_, uploaded, texture);
  made->width = width;
  made->height = height;
  made->opaque = isOpaque(image);
  made->reduced = image.width < texture.getPixelsWide() || image.height < texture.getPixelsHigh();
  made->serial = static_cast<std::uint64_t>(uploads_);
  made->lastDrawn = frame;
  if (software_) {
    void* inPlace = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(uploaded, nullptr, &inPlace, &pitch) == 0) {
      if (pitch == width * 4) {
        made->inPlacePixels = static_cast<const std::uint8_t*>(inPlace);
      }
      // Redrawing what changed then reaches only where the picture shows.
      if (!made->opaque) {
        engine::PictureInk ink = engine::PictureInk::of(static_cast<const std::uint8_t*>(inPlace), width,
                                                        height, static_cast<std::size_t>(pitch));
        if (ink.narrows()) {
          made->ink = std::move(ink);
        }
      }
      SDL_UnlockTexture(uploaded);
    }
  }
  UploadedPicture* held = made.get();
  owner_->held.insert(held);
  texture.setBackendSlot(std::move(made));
  if (releasesPictures_) {
    texture.releaseImage();
  }
  return held;
}

const std::vector<std::uint8_t>* PictureUploads::turnedPixels(UploadedPicture& upload) {
  if (!upload.turnedPixelsAsked_) {
    upload.turnedPixelsAsked_ = true;
    if (static_cast<std::size_t>(upload.width) * static_cast<std::size_t>(upload.height) <=
        kMostTurnedPicturePixels) {
      const bool wasReleased = upload.picture.isImageReleased();
      const engine::Image& image = upload.picture.getImage();
      const bool onePixel = upload.width == 1 && upload.height == 1;
      if (image.isValid() && (onePixel || (image.width == upload.width && image.height == upload.height))) {
        upload.turnedPixels_ = uploadedPixels(image, onePixel);
      }
      if (wasReleased && upload.picture.canReleaseImage()) {
        upload.picture.releaseImage();
      }
    }
  }
  return upload.turnedPixels_.empty() ? nullptr : &upload.turnedPixels_;
}

void PictureUploads::forgetUnseen(std::uint64_t frame) {
  if (forgetAfterFrames_ == 0) {
    return;
  }
  std::vector<const engine::Texture*> unseen;
  for (const UploadedPicture* upload : owner_->held) {
    if (frame - upload->lastDrawn > forgetAfterFrames_ && upload->picture.canReleaseImage()) {
      unseen.push_back(&upload->picture);
    }
  }
  for (const engine::Texture* picture : unseen) {
    picture->setBackendSlot(nullptr);  // destroys the SDL texture and its upload
    picture->releaseImage();
  }
}

engine::PictureSize drawnSize(const engine::Texture& texture, const SDL_Vertex* first,
                              std::size_t vertexCount) {
  engine::PictureSize size;
  for (std::size_t quad = 0; quad + 4 <= vertexCount; quad += 4) {
    const SDL_Vertex& tl = first[quad];
    const SDL_Vertex& tr = first[quad + 1];
    const SDL_Vertex& bl = first[quad + 2];
    const float across = tr.tex_coord.x - tl.tex_coord.x;
    const float down = bl.tex_coord.y - tl.tex_coord.y;
    if (across <= 0.0f || down <= 0.0f || tl.position.y != tr.position.y || tl.position.x != bl.position.x) {
      return {texture.getPixelsWide(), texture.getPixelsHigh()};  // skewed, turned or mirrored: whole
    }
    // The whole picture's size at this quad's scale, a pixel over rather than under.
    const auto whole = [](float drawn, float share) {
      return static_cast<int>(std::ceil(drawn / share - 0.01f));
    };
    size.width = std::max(size.width, whole(tr.position.x - tl.position.x, across));
    size.height = std::max(size.height, whole(bl.position.y - tl.position.y, down));
  }
  return size;
}

}  // namespace sdl
