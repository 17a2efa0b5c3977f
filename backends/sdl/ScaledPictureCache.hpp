#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL.h>

namespace sdl {

// Pictures already resized to the size they are drawn at, for SDL's software renderer: resizing a
// large picture (the 2560 x 1536 background) every frame is where a moving screen's time went.
class ScaledPictureCache {
 public:
  // `renderer` is not owned and must outlive this object.
  explicit ScaledPictureCache(SDL_Renderer* renderer);
  ~ScaledPictureCache();
  ScaledPictureCache(const ScaledPictureCache&) = delete;
  ScaledPictureCache& operator=(const ScaledPictureCache&) = delete;

  // Where to copy the part of a picture from, pixel for pixel.
  struct Resized {
    SDL_Texture* texture = nullptr;  // null: it could not be made (copy with resizing instead)
    SDL_Rect from{};
    // The entry's pixels, rows of from.w, when kept: a see-through one's in the source's format,
    // a large opaque one's in outputFormat(); valid until the cache next changes. Read back once,
    // so that a backend drawing into the output surface itself copies a tile of an opaque one with
    // a plain row copy, which leaves the tile in the cache for what is blended onto it next (SDL's
    // own copy writes past the cache), and blends a see-through one from them.
    const std::uint32_t* pixels = nullptr;
  };

  // The part `from` of `source` at `width` x `height`, made now if it is not held. `opaque`: the
  // source has no transparent pixel. Restores the render target and the clip rectangle it found.
  // Counts as seen in `frame`. A new entry is drawn once with linear filtering into a texture of
  // its own and then copied pixel for pixel: in the output's own pixel format when opaque (the
  // copy is then a plain copy of rows), else in the source's (SDL then resizes straight into it).
  // A part whose size changes from frame to frame (a pulsing logo, a shrinking card) is not kept
  // at every size it passes through: it is resized each frame into one scratch texture of its
  // own, reused while it fits, so that it costs neither memory nor an allocation per frame.
  Resized resized(SDL_Texture* source, const SDL_Rect& from, int width, int height, bool opaque,
                  std::uint64_t frame);
  // Whether the part is being asked for at a new size frame after frame (a pulse) and nothing is
  // held at this one: a caller that resizes it as it draws then needs no scratch copy, and the
  // scratch is let go. Counts as this frame's ask, as resized() would.
  bool changingSize(SDL_Texture* source, const SDL_Rect& from, int width, int height, std::uint64_t frame);
  // Marks what is held for that part at that size, if anything, as seen in `frame` (still on
  // screen, though not redrawn).
  void touch(SDL_Texture* source, const SDL_Rect& from, int width, int height, std::uint64_t frame);

  // Entries go when their source goes, when the output changes size (the renderer clears the
  // cache), and when no frame has shown them for a while.
  //
  // Drops the entries made from `source` (it is about to be destroyed).
  void forgetSource(SDL_Texture* source);
  // Drops the entries not seen since `frame` - `frames`.
  void forgetUnseenSince(std::uint64_t frame, std::uint64_t frames);
  void clear();

  // The pixel format of opaque entries and of their kept pixels: the output's own.
  Uint32 outputFormat() const { return outputFormat_; }
  // Entries held, scratch textures included.
  std::size_t size() const;
  // Pixels held in all entries.
  std::size_t heldPixels() const { return heldPixels_; }
  // Times a part was resized into a texture of its own so far (for tests: a picture at one size
  // is resized once).
  int madeCount() const { return made_; }

 private:
  struct Part {
    SDL_Texture* source;
    int x, y, w, h;
    bool operator==(const Part&) const = default;
  };
  struct Key {
    Part part;
    int width, height;
    bool operator==(const Key&) const = default;
  };
  struct PartHash {
    std::size_t operator()(const Part& part) const;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;  // of the texture
    int height = 0;
    std::uint64_t lastSeen = 0;
    std::vector<std::uint32_t> pixels;  // read back: see Resized::pixels
  };
  // A part whose size keeps changing: its scratch texture, what it holds now, and the last frame
  // that asked for a size nothing held.
  struct Moving {
    Entry scratch;
    int contentWidth = 0;
    int contentHeight = 0;
    std::uint64_t lastMiss = 0;
  };

  SDL_Texture* make(int width, int height, Uint32 format);
  // Resizes the part into the top left of `into`, blending off; then reads the result back into
  // `readBack`, in `readFormat`, when one is given.
  void drawInto(SDL_Texture* into, SDL_Texture* source, const SDL_Rect& from, int width, int height,
                std::vector<std::uint32_t>* readBack = nullptr, Uint32 readFormat = 0);
  void release(const Entry& entry);

  SDL_Renderer* renderer_;
  Uint32 outputFormat_;
  std::unordered_map<Key, Entry, KeyHash> sized_;
  std::unordered_map<Part, Moving, PartHash> moving_;
  std::size_t heldPixels_ = 0;
  int made_ = 0;
};

}  // namespace sdl
