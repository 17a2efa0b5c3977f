#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "backends/sdl/PictureUploads.hpp"
#include "backends/sdl/ScaledPictureCache.hpp"
#include "backends/sdl/SoftwareQuad.hpp"
#include "engine/DrawList.hpp"
#include "engine/FrameChanges.hpp"

namespace sdl {

// What the frame being drawn is: its quads' corners in surface pixels, their boxes, its number,
// the surface's size (what pictures are resized for) and where it lies on the output.
struct FrameBeingDrawn {
  const std::vector<SDL_Vertex>* vertices = nullptr;
  const std::vector<engine::ShownQuad>* quads = nullptr;
  std::uint64_t number = 0;
  int width = 0;
  int height = 0;
  SDL_Rect surface{0, 0, 0, 0};
};

// A quad that stands upright: the picture's part and the output's pixels it covers.
struct UprightCopy {
  SDL_Rect from;
  SDL_Rect to;
};

// Where the quad starting at `corners` copies to, when it stands upright and has one colour.
std::optional<UprightCopy> uprightCopy(const UploadedPicture& upload, const SDL_Vertex* corners);

// Chooses how SDL's software renderer draws one textured quad, and draws it: an upright quad as a
// copy (of a resized copy held, or resized as it is drawn, or blended straight in), a turned one
// by our own drawing straight into the output surface, and what neither takes by SDL's geometry.
// SDL 2.26's software geometry reads outside an upright picture and crashes for some sizes, so
// upright quads never go there.
class QuadRouter {
 public:
  // `renderer` and `resized` must outlive this object. `output`: as SdlDrawListRenderer's.
  QuadRouter(SDL_Renderer* renderer, SDL_Surface* output, ScaledPictureCache& resized,
             PictureUploads& uploads);

  void beginFrame(const FrameBeingDrawn& frame) { frame_ = frame; }
  // Draws the quad starting at vertex `first` of the frame. `area`: the tile being redrawn, in
  // the surface's pixels (null: all of it).
  void draw(UploadedPicture& upload, std::size_t first, engine::BlendMode blend, const SDL_Rect* area);

  // Whether turned quads, and pictures resized as they are drawn, are drawn by our own code.
  void setDrawsItself(bool itself) { drawsItself_ = itself; }
  bool drawsItself() const { return drawsItself_; }
  // Whether a copy of `to`'s size is held resized rather than resized each time.
  bool holdsResized(const SDL_Rect& to) const;
  // The surface the software renderer draws into now, or null.
  SDL_Surface* outputSurface() const;
  std::uint64_t picturesResizedAsDrawn() const { return resizedAsDrawn_; }

 private:
  bool copyUpright(UploadedPicture& upload, std::size_t first, engine::BlendMode blend, const SDL_Rect* area);
  // Where drawing straight into the output surface lands, as SDL's software drawing would (the
  // viewport and `area` inside it), when nothing else is the target; nullopt otherwise.
  std::optional<SoftwareTarget> directTarget(const SDL_Rect* area) const;
  // Draws an upright see-through picture whose size changes from frame to frame (a pulse)
  // resized as it is drawn, straight into the output surface and without a scratch copy; false
  // (nothing drawn) when it is left to the copy.
  bool stretchAsDrawn(UploadedPicture& upload, const UprightCopy& copy, SDL_Color colour,
                      engine::BlendMode blend, const SDL_Rect* area);
  // Draws the turned quad straight into the output surface; false (nothing drawn) when it is left
  // to SDL.
  bool drawTurned(UploadedPicture& upload, std::size_t first, engine::BlendMode blend, const SDL_Rect* area);

  SDL_Renderer* renderer_;
  SDL_Surface* output_;
  ScaledPictureCache& resized_;
  PictureUploads& uploads_;
  FrameBeingDrawn frame_;
  bool drawsItself_ = true;
  std::uint64_t resizedAsDrawn_ = 0;
};

}  // namespace sdl
