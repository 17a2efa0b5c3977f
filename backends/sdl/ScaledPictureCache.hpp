#pragma once

#include <cstdint>
#include <unordered_map>

#include <SDL.h>

namespace sdl {

// Pictures already resized to the size they are drawn at, for SDL's software renderer: resizing a
// large picture (the 2560 x 1536 background) every frame, through a temporary surface SDL makes
// for each resized blended copy, is where a moving screen's time went. Each entry is the part
// `from` of a source texture at `width` x `height`, drawn once with linear filtering into a
// texture of its own and then copied pixel for pixel. Entries go when their source goes, when the
// output changes size, and when no frame has shown them for a while.
class ScaledPictureCache {
 public:
  // `renderer` is not owned and must outlive this object.
  explicit ScaledPictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ScaledPictureCache();
  ScaledPictureCache(const ScaledPictureCache&) = delete;
  ScaledPictureCache& operator=(const ScaledPictureCache&) = delete;

  // The part `from` of `source` at `width` x `height`, made now if it is not held; null when it
  // could not be made (the caller copies with resizing instead). Restores the render target and
  // the clip rectangle it found. Counts as seen in `frame`.
  SDL_Texture* resized(SDL_Texture* source, const SDL_Rect& from, int width, int height, std::uint64_t frame);
  // Marks the entry, if one is held, as seen in `frame` (still on screen, though not redrawn).
  void touch(SDL_Texture* source, const SDL_Rect& from, int width, int height, std::uint64_t frame);

  // Drops the entries made from `source` (it is about to be destroyed).
  void forgetSource(SDL_Texture* source);
  // Drops the entries not seen since `frame` - `frames`.
  void forgetUnseenSince(std::uint64_t frame, std::uint64_t frames);
  void clear();

  std::size_t size() const { return entries_.size(); }
  // Pixels held in all entries.
  std::size_t heldPixels() const { return heldPixels_; }
  // Entries made so far (for tests: a picture at one size is resized once).
  int madeCount() const { return made_; }

 private:
  struct Key {
    SDL_Texture* source;
    int x, y, w, h, width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastSeen = 0;
  };

  void erase(std::unordered_map<Key, Entry, KeyHash>::iterator at);

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::size_t heldPixels_ = 0;
  int made_ = 0;
};

}  // namespace sdl
