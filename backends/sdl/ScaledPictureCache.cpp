/*
 * Serves resized copies of texture parts from two maps: sized_ holds one texture per part and
 * exact size, moving_ one record per part with a reusable scratch texture and the frame of its
 * last miss. resized() looks in both, then uses the time since that miss to choose between a
 * lasting entry and the scratch. make() and release() keep heldPixels_ in step with the textures
 * alive, while drawInto() does the drawing and puts the renderer's state back. The caller supplies
 * the frame numbers, which must not run backwards, since ages are unsigned differences.
 */
#include "backends/sdl/ScaledPictureCache.hpp"

#include <algorithm>
#include <functional>

namespace sdl {
namespace {

// A part asked for at a new size within this many frames of the last new size is moving.
constexpr std::uint64_t kMovingWithinFrames = 2;
// Opaque entries of at least this many pixels keep a copy of them (a background, a panel); the
// small ones are not worth the memory.
constexpr std::size_t kLeastKeptPixels = 256 * 256;

// Multiplying before the xor makes the order count, so 200 x 100 and 100 x 200 do not simply hash
// alike.
std::size_t mix(std::size_t hash, int part) {
  return hash * 1000003u ^ static_cast<std::size_t>(part);
}

}  // namespace

std::size_t ScaledPictureCache::PartHash::operator()(const Part& part) const {
  std::size_t hash = std::hash<const void*>()(part.source);
  for (const int value : {part.x, part.y, part.w, part.h}) {
    hash = mix(hash, value);
  }
  return hash;
}

std::size_t ScaledPictureCache::KeyHash::operator()(const Key& key) const {
  return mix(mix(PartHash()(key.part), key.width), key.height);
}

ScaledPictureCache::~ScaledPictureCache() {
  clear();
}

ScaledPictureCache::ScaledPictureCache(SDL_Renderer* renderer)
    : renderer_(renderer), outputFormat_(SDL_PIXELFORMAT_ARGB8888) {
  // A window's surface may be in another format than a canvas's (RGB888 on a 24-bit X display).
  if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
    // A renderer without a window, or a window without a surface, keeps the ARGB8888 default.
    if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) {
      outputFormat_ = surface->format->format;
    }
  }
}

SDL_Texture* ScaledPictureCache::make(int width, int height, Uint32 format) {
  SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (made != nullptr) {
    heldPixels_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
  return made;
}

// The entry's width and height must be those its texture was made with: a 300 x 200 texture added
// 60000 pixels in make(), and the same 60000 come off here.
void ScaledPictureCache::release(const Entry& entry) {
  heldPixels_ -= static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height);
  SDL_DestroyTexture(entry.texture);
}

// Borrows the renderer and the source for one copy. Target, clip, blend mode and both modulations
// are saved first, because the caller goes on drawing with them.
void ScaledPictureCache::drawInto(SDL_Texture* into, SDL_Texture* source, const SDL_Rect& from, int width,
                                  int height, std::vector<std::uint32_t>* readBack, Uint32 readFormat) {
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip;
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(source, &blend);
  Uint8 r = 255;
  Uint8 g = 255;
  Uint8 b = 255;
  Uint8 a = 255;
  SDL_GetTextureColorMod(source, &r, &g, &b);
  SDL_GetTextureAlphaMod(source, &a);

  // The picture's own pixels, alpha included, resized: colour, opacity and blending are applied
  // when the entry is copied.
  SDL_SetRenderTarget(renderer_, into);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureBlendMode(into, SDL_BLENDMODE_NONE);
  // With blending off the copy overwrites what `into` held, alpha included, so a reused scratch
  // shows nothing of its previous size.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  const SDL_Rect to{0, 0, width, height};
  SDL_RenderCopy(renderer_, source, &from, &to);
  if (readBack != nullptr) {
    readBack->resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows are packed at 4 bytes a pixel, without padding. On failure the vector is emptied, which
    // resized() reports as null pixels; the texture itself is still used.
    if (SDL_RenderReadPixels(renderer_, &to, readFormat, readBack->data(), width * 4) != 0) {
      readBack->clear();
    }
  }

  SDL_SetTextureBlendMode(source, blend);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  // The target goes back before the clip, because a clip rectangle applies to the target current
  // when it is set.
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

ScaledPictureCache::Resized ScaledPictureCache::resized(SDL_Texture* source, const SDL_Rect& from, int width,
                                                        int height, bool opaque, std::uint64_t frame) {
  Uint32 sourceFormat = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(source, &sourceFormat, nullptr, nullptr, nullptr);
  const Part part{source, from.x, from.y, from.w, from.h};
  const SDL_Rect whole{0, 0, width, height};
  if (auto found = sized_.find(Key{part, width, height}); found != sized_.end()) {
    found->second.lastSeen = frame;
    return {found->second.texture, whole,
            found->second.pixels.empty() ? nullptr : found->second.pixels.data()};
  }
  auto moving = moving_.find(part);
  // The scratch already holds this size, so nothing is drawn. This is no miss and lastMiss stays
  // as it was.
  if (moving != moving_.end() && moving->second.contentWidth == width &&
      moving->second.contentHeight == height) {
    moving->second.scratch.lastSeen = frame;
    return {moving->second.scratch.texture, whole, nullptr};
  }
  // After a miss in frame 10, another new size in frame 12 counts as moving (12 - 10 is 2), but
  // one in frame 13 gets an entry of its own. A part's first request has no record and is never
  // moving.
  const bool changing = moving != moving_.end() && frame - moving->second.lastMiss <= kMovingWithinFrames;
  if (!changing) {
    // A size of its own: kept for as long as frames show it.
    if (moving == moving_.end()) {
      moving = moving_.emplace(part, Moving{}).first;
    }
    // Noted even though an entry is made, so that a different size in the next frames is
    // recognised as movement.
    moving->second.lastMiss = frame;
    moving->second.scratch.lastSeen = frame;
    SDL_Texture* made = make(width, height, opaque ? outputFormat_ : sourceFormat);
    if (made == nullptr) {
      return {};
    }
    Entry entry{made, width, height, frame, {}};
    // Every see-through entry, in the source's own byte order, to be blended from; the large
    // opaque ones in the output's, to be copied from.
    const bool keep =
        !opaque || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >= kLeastKeptPixels;
    // An opaque 300 x 200 entry has 60000 pixels, under the 65536 limit, and keeps no copy; one of
    // 400 x 200 has 80000 and does.
    drawInto(made, source, from, width, height, keep ? &entry.pixels : nullptr,
             opaque ? outputFormat_ : sourceFormat);
    const auto placed = sized_.emplace(Key{part, width, height}, std::move(entry)).first;
    ++made_;
    // Read from the placed entry, since `entry` has been moved from. An unordered_map does not
    // move its elements when it grows, so the pointer outlasts later insertions.
    return {made, whole, placed->second.pixels.empty() ? nullptr : placed->second.pixels.data()};
  }
  Moving& state = moving->second;
  state.lastMiss = frame;
  state.scratch.lastSeen = frame;
  // Each side only grows: a 200 x 100 scratch asked for 150 x 120 is replaced by one of 200 x 120,
  // so a pulsing size soon stops allocating.
  if (state.scratch.width < width || state.scratch.height < height) {
    if (state.scratch.texture != nullptr) {
      release(state.scratch);
    }
    const int scratchWidth = std::max(width, state.scratch.width);
    const int scratchHeight = std::max(height, state.scratch.height);
    state.scratch.texture = make(scratchWidth, scratchHeight, sourceFormat);
    // Zero sides after a failure make the next request try again, and the zero content size keeps
    // the lookup above from matching a scratch that holds nothing.
    state.scratch.width = state.scratch.texture != nullptr ? scratchWidth : 0;
    state.scratch.height = state.scratch.texture != nullptr ? scratchHeight : 0;
    state.contentWidth = 0;
    state.contentHeight = 0;
    if (state.scratch.texture == nullptr) {
      return {};
    }
  }
  drawInto(state.scratch.texture, source, from, width, height);
  state.contentWidth = width;
  state.contentHeight = height;
  return {state.scratch.texture, whole, nullptr};
}

// A true answer also records a miss, so a size that changes every frame goes on being recognised
// without resized() being called. A held size is checked first and leaves the record alone.
bool ScaledPictureCache::changingSize(SDL_Texture* source, const SDL_Rect& from, int width, int height,
                                      std::uint64_t frame) {
  const Part part{source, from.x, from.y, from.w, from.h};
  if (sized_.find(Key{part, width, height}) != sized_.end()) {
    return false;
  }
  const auto moving = moving_.find(part);
  if (moving == moving_.end() || frame - moving->second.lastMiss > kMovingWithinFrames) {
    return false;
  }
  Moving& state = moving->second;
  state.lastMiss = frame;
  state.scratch.lastSeen = frame;
  // Drawn without it from now on.
  if (state.scratch.texture != nullptr) {
    release(state.scratch);
    // The entry is blanked so that its destroyed texture is not released a second time.
    state.scratch = Entry{};
    state.scratch.lastSeen = frame;
  }
  state.contentWidth = 0;
  state.contentHeight = 0;
  return true;
}

// Creates nothing and leaves lastMiss alone, so marking a part as seen does not make it look as if
// it were moving.
void ScaledPictureCache::touch(SDL_Texture* source, const SDL_Rect& from, int width, int height,
                               std::uint64_t frame) {
  const Part part{source, from.x, from.y, from.w, from.h};
  if (auto found = sized_.find(Key{part, width, height}); found != sized_.end()) {
    found->second.lastSeen = frame;
  }
  if (auto moving = moving_.find(part); moving != moving_.end() && moving->second.contentWidth == width &&
                                        moving->second.contentHeight == height) {
    moving->second.scratch.lastSeen = frame;
  }
}

// Keys hold the bare texture pointer, so an entry left behind could match a later texture created
// at the same address. The predicate releases each texture just before its element is erased.
void ScaledPictureCache::forgetSource(SDL_Texture* source) {
  std::erase_if(sized_, [&](const auto& item) {
    if (item.first.part.source != source) {
      return false;
    }
    release(item.second);
    return true;
  });
  std::erase_if(moving_, [&](const auto& item) {
    if (item.first.source != source) {
      return false;
    }
    if (item.second.scratch.texture != nullptr) {
      release(item.second.scratch);
    }
    return true;
  });
}

// At frame 100 with `frames` 60, an entry last seen in frame 40 stays and one from frame 39 goes.
void ScaledPictureCache::forgetUnseenSince(std::uint64_t frame, std::uint64_t frames) {
  std::erase_if(sized_, [&](const auto& item) {
    if (frame - item.second.lastSeen <= frames) {
      return false;
    }
    release(item.second);
    return true;
  });
  // Records without a scratch texture age out too, and their last miss is forgotten with them.
  std::erase_if(moving_, [&](const auto& item) {
    if (frame - item.second.scratch.lastSeen <= frames) {
      return false;
    }
    if (item.second.scratch.texture != nullptr) {
      release(item.second.scratch);
    }
    return true;
  });
}

std::size_t ScaledPictureCache::size() const {
  return sized_.size() +
         static_cast<std::size_t>(std::count_if(moving_.begin(), moving_.end(), [](const auto& item) {
           // A moving_ record may only remember a miss; without a texture it does not count as an
           // entry.
           return item.second.scratch.texture != nullptr;
         }));
}

// Releasing every texture brings heldPixels_ back to 0; made_ goes on counting.
void ScaledPictureCache::clear() {
  for (const auto& item : sized_) {
    release(item.second);
  }
  sized_.clear();
  for (const auto& item : moving_) {
    if (item.second.scratch.texture != nullptr) {
      release(item.second.scratch);
    }
  }
  moving_.clear();
}

}  // namespace sdl
