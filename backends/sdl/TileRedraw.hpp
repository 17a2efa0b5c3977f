#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "backends/sdl/PictureUploads.hpp"
#include "backends/sdl/QuadRouter.hpp"
#include "backends/sdl/ScaledPictureCache.hpp"
#include "engine/DrawList.hpp"
#include "engine/Geometry.hpp"

namespace sdl {

// Which of a frame's quads a rectangle of the output must draw again: the quads that show, listed
// batch by batch with their boxes (a large batch, the snow, also by bands of rows), and the first
// quad over a tile when it is an opaque picture covering all of it, whose rows are then copied
// rather than the tile cleared and drawn over.
class TileRedraw {
 public:
  // The first quad drawn over a tile, when it is an opaque picture copied over all of it.
  struct Cover {
    std::size_t quad;  // its index in the frame
    UprightCopy copy;
    // Its resized pixels as the output holds them, when they can be copied row by row
    // (copyCoverRows); null otherwise.
    const std::uint32_t* pixels;
  };

  // `renderer`, `resized`, `uploads` and `router` must outlive this object.
  TileRedraw(SDL_Renderer* renderer, ScaledPictureCache& resized, PictureUploads& uploads,
             QuadRouter& router);

  // Lists the frame's quads that show on the output, batch by batch, with their boxes.
  void index(const engine::DrawList& list, const FrameBeingDrawn& frame);
  // Whether any quad of batch `batch` that shows reaches `area` (any at all when null).
  bool batchReaches(std::size_t batch, const SDL_Rect* area) const;
  // The quads of batch `batch` that show, reach `area` (all when null) and start at vertex
  // `fromVertex` or later, as their first vertices in drawing order.
  const std::vector<std::uint32_t>& crossing(std::size_t batch, const SDL_Rect* area, std::size_t fromVertex);
  // The cover of `area` (surface pixels), if it has one: clearing the tile first would change
  // nothing.
  std::optional<Cover> coverOf(const SDL_Rect& area);
  // Copies the cover's pixels over `area` straight into the output surface, as SDL's copy of
  // them would, but through the cache.
  void copyCoverRows(const Cover& cover, const SDL_Rect& area);

 private:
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

  SDL_Renderer* renderer_;
  ScaledPictureCache& resized_;
  PictureUploads& uploads_;
  QuadRouter& router_;
  FrameBeingDrawn frame_;
  std::vector<ShownQuadBox> shownQuads_;
  std::vector<ShownBatch> shownBatches_;
  int binCount_ = 1;                      // bands of the output this frame
  std::vector<std::uint32_t> binStarts_;  // per listed batch, its bands' starts in binQuads_ and the end
  std::vector<std::uint32_t> binQuads_;
  std::vector<std::uint32_t> binNext_;
  std::vector<std::uint32_t> crossing_;
};

}  // namespace sdl
