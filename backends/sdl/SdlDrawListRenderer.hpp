#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "backends/sdl/ScaledPictureCache.hpp"
#include "backends/sdl/SoftwareQuad.hpp"
#include "engine/DrawList.hpp"
#include "engine/FrameChanges.hpp"
#include "engine/Geometry.hpp"
#include "engine/ImageDecoder.hpp"

namespace engine {
class Texture;
}  // namespace engine

namespace sdl {

// Draws the engine's draw list through SDL, on the software renderer by its own faster paths where
// they give SDL's pixels; how each path works and why it is there is in docs/drawing.md.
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
  void setDrawsTurnedQuadsItself(bool itself) { drawsTurnedQuads_ = itself; }
  // How many times a picture was resized as it was drawn (see stretchAsDrawn).
  std::uint64_t picturesResizedAsDrawn() const { return resizedAsDrawn_; }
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
  void setReleasesPictures(bool releases) { releasesPictures_ = releases; }
  // With a count above 0, a picture read from a file that has not been drawn in that many frames
  // gives up its upload (and its pixels); it is read and uploaded again when it shows again.
  void setForgetsPicturesAfter(std::uint64_t frames) { forgetAfterFrames_ = frames; }
  // Pictures uploaded by this renderer and still held.
  std::size_t heldPictureCount() const { return handles_.size(); }
  // Textures uploaded by this renderer so far (for tests: each texture is uploaded once).
  int uploadCount() const { return uploads_; }
  // The pixel size of this renderer's upload of `texture`, nullopt when it holds none (for tests:
  // a large picture drawn small is decoded small).
  std::optional<engine::PictureSize> uploadedSize(const engine::Texture& texture) const;

 private:
  struct TextureHandle;
  static void destroyHandle(void* handle);

  // A quad that stands upright: the picture's part and the output's pixels it covers.
  struct UprightCopy {
    SDL_Rect from;
    SDL_Rect to;
  };

  TextureHandle* handleFor(const engine::Texture& texture);
  // The upload of `texture`, made now if there is none, or none that is large enough for
  // `drawn` (the size the whole picture is drawn at: see drawnSize).
  SDL_Texture* textureFor(const engine::Texture& texture, engine::PictureSize drawn);
  // The largest size, in output pixels, at which the batch's quads draw the whole of `texture`
  // (its own size when a quad is skewed, turned or mirrored).
  engine::PictureSize drawnSize(const engine::Texture& texture, const engine::DrawBatch& batch) const;
  void forgetUnseenPictures();
  // Marks the pictures (and their resized copies) of the quads that show as seen this frame.
  void touchShownPictures();
  // Lists this frame's quads that show on the output, batch by batch, with their boxes.
  void findShownQuads(const engine::DrawList& list);
  // Draws the quads that show and cross `area` (all of them when null), in order, from the quad
  // `fromQuad` on.
  void drawQuads(const engine::DrawList& list, const SDL_Rect* area, std::size_t fromQuad = 0);
  // Where the quad starting at vertices_[first] copies to, when it stands upright and has one
  // colour.
  std::optional<UprightCopy> uprightCopy(const TextureHandle& handle, std::size_t first) const;
  // Draws the quad starting at vertices_[first] with a copy when it can be one; false otherwise.
  // `area`: the tile being redrawn, in the surface's pixels (null: all of it).
  bool copyUprightQuad(TextureHandle& handle, std::size_t first, engine::BlendMode blend,
                       const SDL_Rect* area);
  // Where drawing straight into the output surface lands, as SDL's software drawing would (the
  // viewport and `area` inside it), when this SDL's drawing is followed and nothing else is the
  // target; nullopt otherwise.
  std::optional<SoftwareTarget> directTarget(const SDL_Rect* area);
  // Draws an upright see-through picture whose size changes from frame to frame (a pulse)
  // resized as it is drawn, straight into the output surface and without a scratch copy; false
  // (nothing drawn) when it is left to the copy.
  bool stretchAsDrawn(TextureHandle& handle, const UprightCopy& copy, SDL_Color colour,
                      engine::BlendMode blend, const SDL_Rect* area);
  // Draws the turned quad starting at vertices_[first] straight into the output surface, as SDL
  // would; false (nothing drawn) when it is left to SDL. `area`: the tile being redrawn, in the
  // surface's pixels (null: all of it).
  bool drawTurnedQuad(TextureHandle& handle, std::size_t first, engine::BlendMode blend,
                      const SDL_Rect* area);
  // The first quad drawn over a tile, when it is an opaque picture copied over all of it.
  struct Cover {
    std::size_t quad;  // its index in current_
    UprightCopy copy;
    // Its resized pixels as the output holds them, when they can be copied row by row
    // (copyCoverRows); null otherwise.
    const std::uint32_t* pixels;
  };
  // The cover of `area` (surface pixels), if it has one: clearing the tile first would change
  // nothing.
  std::optional<Cover> coverOf(const SDL_Rect& area);
  // Copies the cover's pixels over `area` straight into the output surface, as SDL's copy of
  // them would, but through the cache.
  void copyCoverRows(const Cover& cover, const SDL_Rect& area);
  // The surface the software renderer draws into now, or null.
  SDL_Surface* outputSurface() const;

  SDL_Renderer* renderer_;
  // Handles in textures' slots hold a weak reference to this token: once the renderer is gone (and
  // SDL has freed its textures with it), they know not to touch their SDL_Texture.
  std::shared_ptr<int> alive_;
  // Clears the output: the letterbox colour around `surface` (none when it is `whole`), black in it.
  void clearOutput(const SDL_Rect& surface, bool whole);
  void drawInViewport(const engine::DrawList& list, engine::Size designSize, const SDL_Rect& surface,
                      bool whole);

  SDL_Color letterbox_{0, 0, 0, 255};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int uploads_ = 0;
  bool software_ = false;
  bool releasesPictures_ = false;
  std::uint64_t forgetAfterFrames_ = 0;
  std::uint64_t frame_ = 0;
  std::unordered_set<TextureHandle*> handles_;
  ScaledPictureCache scaled_;
  bool drawsChangesOnly_ = false;
  bool drawsTurnedQuads_ = true;
  std::uint64_t resizedAsDrawn_ = 0;
  SDL_Surface* output_ = nullptr;
  bool fullNext_ = true;
  // The surface of the last frame (its size is what pictures are resized for) and the output's size.
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  SDL_Rect lastSurface_{0, 0, 0, 0};
  int lastOutWidth_ = 0;
  int lastOutHeight_ = 0;
  engine::FrameChanges changes_;
  std::vector<SDL_Rect> changed_;
  // This frame's quads that show (their first vertex and the box around their ink), and for
  // each batch which of them are its own and the box around them all: each rectangle redrawn
  // looks only at those.
  struct ShownQuadBox {
    std::uint32_t first;
    engine::Box ink;
  };
  struct ShownBatch {
    std::uint32_t first;
    std::uint32_t count;
    // A large batch (the snow) also lists its quads by bands of kBinRows output rows: where its
    // band starts are in binStarts_ (kNoBins: not listed).
    std::uint32_t bins;
    engine::Box ink;  // around its quads' ink boxes
  };
  static constexpr int kBinRows = 32;
  static constexpr std::uint32_t kLeastBinnedQuads = 16;
  static constexpr std::uint32_t kNoBins = ~std::uint32_t{0};
  // Fills crossing_ with the batch's quads that show, reach `area` (all when null) and start at
  // `fromVertex` or later, as indices into shownQuads_ in drawing order.
  void findCrossing(const ShownBatch& shown, const SDL_Rect* area, std::size_t fromVertex);
  std::vector<ShownQuadBox> shownQuads_;
  std::vector<ShownBatch> shownBatches_;
  int binCount_ = 1;                      // bands of the output this frame
  std::vector<std::uint32_t> binStarts_;  // per listed batch, its bands' starts in binQuads_ and the end
  std::vector<std::uint32_t> binQuads_;
  std::vector<std::uint32_t> binNext_;
  std::vector<std::uint32_t> crossing_;
  // This frame's upload of each batch's picture once looked up (null: it draws nothing).
  std::vector<std::optional<TextureHandle*>> batchHandles_;
};

}  // namespace sdl
