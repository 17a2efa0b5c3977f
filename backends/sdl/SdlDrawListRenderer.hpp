#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "engine/Geometry.hpp"

namespace engine {
class DrawList;
class Texture;
}  // namespace engine

namespace sdl {

// Draws the engine's draw list with SDL_RenderGeometry, one call per batch (two triangles per quad).
// The design area is stretched over the drawing surface (the whole output, or the rectangle a
// window letterboxes) with the exact-fit rule: x and y scaled independently, y flipped (design space has its
// origin bottom left). Engine textures are uploaded on first use and the SDL_Texture is kept in the texture's
// backend slot, so it goes when the texture goes; a texture uploaded by another renderer is uploaded again
// for this one.
//
// On SDL's software renderer, a textured quad that stands upright (no skew, no turn, no mirror)
// and has one colour is drawn with SDL_RenderCopy instead: SDL 2.26's software geometry path
// reads outside such a picture and crashes for some sizes (a picture drawn at its own pixel size
// on a wider canvas, the board's background).
class SdlDrawListRenderer {
 public:
  // `renderer` is not owned and must outlive this object.
  explicit SdlDrawListRenderer(SDL_Renderer* renderer);
  ~SdlDrawListRenderer();
  SdlDrawListRenderer(const SdlDrawListRenderer&) = delete;
  SdlDrawListRenderer& operator=(const SdlDrawListRenderer&) = delete;

  // Clears the output to black and draws `list`, whose coordinates are in a design area of
  // `designSize`. Does not present.
  void draw(const engine::DrawList& list, engine::Size designSize);
  // The same inside `surface` (output pixels) alone: the rest of the output is the letterbox,
  // filled with its colour, and nothing of the list is drawn there.
  void draw(const engine::DrawList& list, engine::Size designSize, const SDL_Rect& surface);
  void setLetterboxColour(SDL_Color colour) { letterbox_ = colour; }

  SDL_Renderer* sdlRenderer() const { return renderer_; }
  // Whether a picture read from a file gives up the engine's copy of its pixels once uploaded
  // (they are read from the file again if another renderer asks). Off by default: a renderer that
  // lives for one screenshot would make every picture be read twice.
  void setReleasesPictures(bool releases) { releasesPictures_ = releases; }
  // With a count above 0, a picture read from a file that has not been drawn in that many frames
  // gives up its upload (and its pixels); it is read and uploaded again when it shows again.
  void setForgetsPicturesAfter(std::uint64_t frames) { forgetAfterFrames_ = frames; }
  // Pictures uploaded by this renderer and still held.
  std::size_t heldPictureCount() const { return handles_.size(); }
  // Textures uploaded by this renderer so far (for tests: each texture is uploaded once).
  int uploadCount() const { return uploads_; }

 private:
  struct TextureHandle;
  static void destroyHandle(void* handle);

  SDL_Texture* textureFor(const engine::Texture& texture);
  void forgetUnseenPictures();
  // Draws the quad starting at vertices_[first] with a copy when it can be one; false otherwise.
  bool copyUprightQuad(SDL_Texture* texture, std::size_t first);

  SDL_Renderer* renderer_;
  // Handles in textures' slots hold a weak reference to this token: once the renderer is gone (and
  // SDL has freed its textures with it), they know not to touch their SDL_Texture.
  std::shared_ptr<int> alive_;
  void drawInViewport(const engine::DrawList& list, engine::Size designSize, int outWidth, int outHeight);

  SDL_Color letterbox_{0, 0, 0, 255};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int uploads_ = 0;
  bool software_ = false;
  bool releasesPictures_ = false;
  std::uint64_t forgetAfterFrames_ = 0;
  std::uint64_t frame_ = 0;
  std::unordered_set<TextureHandle*> handles_;
};

}  // namespace sdl
