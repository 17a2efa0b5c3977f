#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "backends/sdl/PictureUploads.hpp"
#include "backends/sdl/QuadRouter.hpp"
#include "backends/sdl/ScaledPictureCache.hpp"
#include "backends/sdl/TileRedraw.hpp"
#include "engine/DrawList.hpp"
#include "engine/FrameChanges.hpp"
#include "engine/Geometry.hpp"
#include "engine/ImageDecoder.hpp"

namespace engine {
class Texture;
}  // namespace engine

namespace sdl {

// Draws the engine's draw list through SDL by three parts: PictureUploads (each picture uploaded once,
// kept in its slot), QuadRouter (how each quad is drawn) and TileRedraw (only what changed); how each
// path works and why it is there is in docs/drawing.md.
class SdlDrawListRenderer {
 public:
  // `renderer` is not owned and must outlive this object. `output`: the surface a renderer made
  // by SDL_CreateSoftwareRenderer draws into (a window's software renderer finds its own).
  explicit SdlDrawListRenderer(SDL_Renderer* renderer, SDL_Surface* output = nullptr);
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
  // Shows what the last draw changed: on a software renderer that draws changes only, just the
  // changed rectangles of the window (nothing when none changed); otherwise SDL_RenderPresent.
  void present();

  // On SDL's software renderer, whether draw() keeps the output from the last frame and redraws
  // only what changed (off by default: the output must not be touched by anyone else between
  // frames).
  void setDrawsChangesOnly(bool changesOnly) { drawsChangesOnly_ = changesOnly; }
  // On SDL's software renderer, whether turned and skewed quads, and pictures resized as they are
  // drawn, are drawn by our own code (on by default) or all by SDL (for comparing the two).
  void setDrawsTurnedQuadsItself(bool itself) { router_.setDrawsItself(itself); }
  // How many times a picture was resized as it was drawn (see QuadRouter).
  std::uint64_t picturesResizedAsDrawn() const { return router_.picturesResizedAsDrawn(); }
  // The next draw redraws everything (the output was lost or drawn over: a window exposed again).
  void invalidate() { fullNext_ = true; }
  // The rectangles the last draw redrew, in output pixels; the whole output after a full redraw.
  const std::vector<SDL_Rect>& changedRectangles() const { return changed_; }
  bool isSoftware() const { return software_; }
  // Pictures held resized to the size they are drawn at (software only).
  const ScaledPictureCache& resizedPictures() const { return scaled_; }

  SDL_Renderer* sdlRenderer() const { return renderer_; }
  // Whether a picture read from a file gives up the engine's copy of its pixels once uploaded
  // (they are read from the file again if another renderer asks). Off by default: a renderer that
  // lives for one screenshot would make every picture be read twice.
  void setReleasesPictures(bool releases) { uploads_.setReleasesPictures(releases); }
  // With a count above 0, a picture read from a file that has not been drawn in that many frames
  // gives up its upload (and its pixels); it is read and uploaded again when it shows again.
  void setForgetsPicturesAfter(std::uint64_t frames) { uploads_.setForgetsAfter(frames); }
  // Pictures uploaded by this renderer and still held.
  std::size_t heldPictureCount() const { return uploads_.heldCount(); }
  // Textures uploaded by this renderer so far (for tests: each texture is uploaded once).
  int uploadCount() const { return uploads_.uploadCount(); }
  // The pixel size of this renderer's upload of `texture`, nullopt when it holds none (for tests:
  // a large picture drawn small is decoded small).
  std::optional<engine::PictureSize> uploadedSize(const engine::Texture& texture) const;

 private:
  // Clears the output: the letterbox colour around `surface` (none when it is `whole`), black in it.
  void clearOutput(const SDL_Rect& surface, bool whole);
  void drawInViewport(const engine::DrawList& list, engine::Size designSize, const SDL_Rect& surface,
                      bool whole);
  // Draws the quads that show and cross `area` (all of them when null), in order, from the quad
  // `fromQuad` on.
  void drawQuads(const engine::DrawList& list, const SDL_Rect* area, std::size_t fromQuad = 0);
  // Marks the pictures (and their resized copies) of the quads that show as seen this frame.
  void touchShownPictures();

  SDL_Renderer* renderer_;
  bool software_ = false;
  ScaledPictureCache scaled_;
  PictureUploads uploads_;
  QuadRouter router_;
  TileRedraw tiles_;
  SDL_Color letterbox_{0, 0, 0, 255};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::uint64_t frame_ = 0;
  bool drawsChangesOnly_ = false;
  bool fullNext_ = true;
  // The surface of the last frame (its size is what pictures are resized for) and the output's size.
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  SDL_Rect lastSurface_{0, 0, 0, 0};
  int lastOutWidth_ = 0;
  int lastOutHeight_ = 0;
  engine::FrameChanges changes_;
  std::vector<SDL_Rect> changed_;
  // This frame's upload of each batch's picture once looked up (null: it draws nothing).
  std::vector<std::optional<UploadedPicture*>> batchUploads_;
};

}  // namespace sdl
