/*
 * Sends each textured quad down the first drawing route that takes it. draw() tries copyUpright(),
 * then drawTurned(), and hands what both refuse to SDL_RenderGeometry; true from a route means the
 * quad is finished, even if no pixel of it shows. beginFrame() has to come first, because the
 * routes read the corners, boxes, frame number and surface place from frame_. Routes that write
 * into the output surface themselves get it from directTarget() and flush SDL's queue beforehand,
 * so that quads still land in the order they were drawn.
 */
#include "backends/sdl/QuadRouter.hpp"

#include <cmath>

#include "backends/sdl/SoftwareStretch.hpp"

namespace sdl {
namespace {

// White at full opacity: a quad drawn with its picture's own colours.
bool isPlain(const SDL_Color& colour) {
  return colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
}

// Turned quads are drawn by our own code up to this size each way (SDL's sums for larger ones may
// overflow).
constexpr float kMostTurnedQuadSide = 512.0f;

// A picture resized to more than this many times the output's pixels is copied with resizing
// each time rather than held (a picture zoomed far past the screen).
constexpr std::size_t kMostResizedOutputs = 2;

}  // namespace

std::optional<UprightCopy> uprightCopy(const UploadedPicture& upload, const SDL_Vertex* corners) {
  const SDL_Vertex& tl = corners[0];
  const SDL_Vertex& tr = corners[1];
  const SDL_Vertex& bl = corners[2];
  const SDL_Vertex& br = corners[3];
  // The comparisons are exact, so a slight turn is enough to refuse the quad. The strict less-than
  // also refuses mirrored and empty ones, which a plain rectangle pair could not describe.
  const bool upright = tl.position.y == tr.position.y && bl.position.y == br.position.y &&
                       tl.position.x == bl.position.x && tr.position.x == br.position.x &&
                       tl.position.x < tr.position.x && tl.position.y < bl.position.y;
  const bool pictureUpright = tl.tex_coord.y == tr.tex_coord.y && bl.tex_coord.y == br.tex_coord.y &&
                              tl.tex_coord.x == bl.tex_coord.x && tr.tex_coord.x == br.tex_coord.x &&
                              tl.tex_coord.x < tr.tex_coord.x && tl.tex_coord.y < bl.tex_coord.y;
  const auto sameColour = [](const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  if (!upright || !pictureUpright || !sameColour(tl.color, tr.color) || !sameColour(tl.color, bl.color) ||
      !sameColour(tl.color, br.color)) {
    return std::nullopt;
  }
  // Both edges are rounded and then subtracted, so that neighbouring parts of one picture meet
  // without a gap. In a picture 256 wide, 0.25 to 0.5 gives left 64, right 128 and width 64.
  const auto pixel = [](float coordinate, int size) {
    return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
  };
  const int left = pixel(tl.tex_coord.x, upload.width);
  const int top = pixel(tl.tex_coord.y, upload.height);
  const SDL_Rect from{left, top, pixel(tr.tex_coord.x, upload.width) - left,
                      pixel(bl.tex_coord.y, upload.height) - top};
  if (from.w <= 0 || from.h <= 0) {
    return std::nullopt;
  }
  // The pixels whose centres the quad covers, as the geometry path fills them.
  const auto edge = [](float coordinate) { return static_cast<int>(std::lround(coordinate)); };
  // From 10.4 to 20.6 the edges round to 10 and 21, so pixels 10 to 20 are covered, whose centres
  // run from 10.5 to 20.5. From 10.6 to 11.4 both round to 11 and the width is 0, which is still
  // returned as a copy.
  const SDL_Rect to{edge(tl.position.x), edge(tl.position.y), edge(tr.position.x) - edge(tl.position.x),
                    edge(bl.position.y) - edge(tl.position.y)};
  return UprightCopy{from, to};
}

QuadRouter::QuadRouter(SDL_Renderer* renderer, SDL_Surface* output, ScaledPictureCache& resized,
                       PictureUploads& uploads)
    : renderer_(renderer), output_(output), resized_(resized), uploads_(uploads) {}

void QuadRouter::draw(UploadedPicture& upload, std::size_t first, engine::BlendMode blend,
                      const SDL_Rect* area) {
  if (copyUpright(upload, first, blend, area) || drawTurned(upload, first, blend, area)) {
    return;
  }
  // Corners come as top left, top right, bottom left, bottom right; the two triangles share the
  // diagonal between corners 1 and 2. The indices count from `first`, since the vertex pointer is
  // already moved there.
  static constexpr int kIndices[6] = {0, 1, 2, 1, 3, 2};
  SDL_SetTextureBlendMode(upload.texture,
                          blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, upload.texture, frame_.vertices->data() + first, 4, kIndices, 6);
}

bool QuadRouter::holdsResized(const SDL_Rect& to) const {
  // Multiplied as size_t so that large sizes don't overflow int; a negative side would turn huge,
  // so copyUpright() drops empty rectangles before asking. For a 1280 x 720 surface the limit is
  // 1,843,200 pixels, which 1920 x 960 just meets.
  return static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) <=
         kMostResizedOutputs * static_cast<std::size_t>(frame_.width) *
             static_cast<std::size_t>(frame_.height);
}

bool QuadRouter::copyUpright(UploadedPicture& upload, std::size_t first, engine::BlendMode blend,
                             const SDL_Rect* area) {
  // Once this accepts the quad, every path below returns true, so an upright quad doesn't reach
  // the later routes.
  const std::optional<UprightCopy> copy = uprightCopy(upload, frame_.vertices->data() + first);
  if (!copy) {
    return false;
  }
  const SDL_Rect& to = copy->to;
  if (to.w <= 0 || to.h <= 0) {
    return true;  // covers no pixel centre
  }
  // The first corner speaks for all four: uprightCopy() refuses mixed colours.
  const SDL_Color colour = (*frame_.vertices)[first].color;
  if (stretchAsDrawn(upload, *copy, colour, blend, area)) {
    return true;
  }
  SDL_Texture* texture = upload.texture;
  const SDL_Rect* from = &copy->from;
  ScaledPictureCache::Resized resized;
  // When the copy is too large to hold or could not be made, `texture` and `from` stay the
  // upload's own and SDL_RenderCopy does the resizing.
  if (holdsResized(to)) {
    resized = resized_.resized(upload.texture, copy->from, to.w, to.h, upload.opaque, frame_.number);
    if (resized.texture != nullptr) {
      texture = resized.texture;
      from = &resized.from;
    }
  }
  // A see-through picture held resized with its pixels is blended straight onto the output.
  if (resized.pixels != nullptr && !upload.opaque && blend == engine::BlendMode::Alpha && isPlain(colour)) {
    if (const std::optional<SoftwareTarget> target = directTarget(area)) {
      SDL_RenderFlush(renderer_);
      if (blendPictureAsSdlSoftware(
              *target, PicturePixels{reinterpret_cast<const std::uint8_t*>(resized.pixels), to.w, to.h},
              to)) {
        return true;
      }
    }
  }
  // A picture with no transparent pixel, drawn at full opacity, covers what is below it whole.
  const bool cover = blend == engine::BlendMode::Alpha && upload.opaque && colour.a == 255;
  SDL_BlendMode mode = blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  // With every alpha at 255, blending would give the source pixel unchanged, so it is turned off;
  // a colour tint doesn't alter that.
  if (cover) {
    mode = SDL_BLENDMODE_NONE;
  }
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(texture, colour.a);
  SDL_RenderCopy(renderer_, texture, from, &to);
  // Modulation stays with the texture, so it is put back to white for the next user of it.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

SDL_Surface* QuadRouter::outputSurface() const {
  if (output_ != nullptr) {
    return output_;
  }
  // The window's surface is asked for each time, because SDL replaces it when the window is
  // resized.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  return window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
}

std::optional<SoftwareTarget> QuadRouter::directTarget(const SDL_Rect* area) const {
  // With a render target set, drawing belongs in that texture and not in the output.
  if (!drawsItself_ || SDL_GetRenderTarget(renderer_) != nullptr) {
    return std::nullopt;
  }
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  SDL_Surface* output = outputSurface();
  if (scaleX != 1.0f || scaleY != 1.0f || output == nullptr) {
    return std::nullopt;
  }
  // SDL keeps drawing inside the viewport, and inside the clip rectangle moved by it.
  const SDL_Rect& viewport = frame_.surface;
  SDL_Rect clip = viewport;
  if (area != nullptr) {
    // With the viewport at 100, 50 and 800 x 600 in size, an area at 700, 0 of 200 x 100 moves to
    // 800, 50 and is cut to 100 x 100. An empty result is still a target, so the quad counts as
    // handled.
    const SDL_Rect moved{area->x + viewport.x, area->y + viewport.y, area->w, area->h};
    if (!SDL_IntersectRect(&viewport, &moved, &clip)) {
      clip = SDL_Rect{viewport.x, viewport.y, 0, 0};  // nothing of it shows
    }
  }
  return SoftwareTarget{output, viewport.x, viewport.y, clip};
}

bool QuadRouter::stretchAsDrawn(UploadedPicture& upload, const UprightCopy& copy, SDL_Color colour,
                                engine::BlendMode blend, const SDL_Rect* area) {
  const SDL_Rect& to = copy.to;
  if (blend != engine::BlendMode::Alpha || upload.opaque || upload.inPlacePixels == nullptr ||
      !isPlain(colour) || (to.w == copy.from.w && to.h == copy.from.h) || !holdsResized(to)) {
    return false;
  }
  const std::optional<SoftwareTarget> target = directTarget(area);
  // Asked last, since the question itself counts as this frame's ask and may let the scratch
  // texture go.
  if (!target || !resized_.changingSize(upload.texture, copy.from, to.w, to.h, frame_.number)) {
    return false;
  }
  const PicturePixels pixels{upload.inPlacePixels, upload.width, upload.height};
  // Worked out on first need and kept with the upload for later frames.
  if (!upload.seenColumns) {
    upload.seenColumns = seenColumnsOf(pixels);
  }
  // What SDL holds queued lands first: the picture goes over it.
  SDL_RenderFlush(renderer_);
  if (!drawStretchedAsSdlSoftware(*target, pixels, copy.from, to, &*upload.seenColumns)) {
    return false;
  }
  ++resizedAsDrawn_;
  return true;
}

bool QuadRouter::drawTurned(UploadedPicture& upload, std::size_t first, engine::BlendMode blend,
                            const SDL_Rect* area) {
  // There is one box for every four vertices, so `first` must be a multiple of four: vertex 12
  // belongs to quad 3.
  const engine::ShownQuad& quad = (*frame_.quads)[first / 4];
  if (quad.right - quad.left > kMostTurnedQuadSide || quad.bottom - quad.top > kMostTurnedQuadSide) {
    return false;
  }
  const std::optional<SoftwareTarget> target = directTarget(area);
  if (!target) {
    return false;
  }
  const std::vector<std::uint8_t>* pixels = uploads_.turnedPixels(upload);
  if (pixels == nullptr) {
    return false;
  }
  if (target->clip.w <= 0 || target->clip.h <= 0) {
    return true;  // nothing of it shows
  }
  // What SDL holds queued lands first: the quad goes over it.
  SDL_RenderFlush(renderer_);
  return drawQuadAsSdlSoftware(*target, frame_.vertices->data() + first,
                               PicturePixels{pixels->data(), upload.width, upload.height},
                               blend == engine::BlendMode::Additive);
}

}  // namespace sdl
