#include "backends/sdl/ScaledPictureCache.hpp"

#include <functional>

namespace sdl {

std::size_t ScaledPictureCache::KeyHash::operator()(const Key& key) const {
  std::size_t hash = std::hash<const void*>()(key.source);
  for (const int part : {key.x, key.y, key.w, key.h, key.width, key.height}) {
    hash = hash * 1000003u ^ static_cast<std::size_t>(part);
  }
  return hash;
}

ScaledPictureCache::~ScaledPictureCache() {
  clear();
}

SDL_Texture* ScaledPictureCache::resized(SDL_Texture* source, const SDL_Rect& from, int width, int height,
                                         std::uint64_t frame) {
  const Key key{source, from.x, from.y, from.w, from.h, width, height};
  if (auto found = entries_.find(key); found != entries_.end()) {
    found->second.lastSeen = frame;
    return found->second.texture;
  }
  SDL_Texture* made =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (made == nullptr) {
    return nullptr;
  }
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
  SDL_SetRenderTarget(renderer_, made);
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  SDL_RenderCopy(renderer_, source, &from, nullptr);

  SDL_SetTextureBlendMode(source, blend);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);

  entries_.emplace(key, Entry{made, frame});
  heldPixels_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  ++made_;
  return made;
}

void ScaledPictureCache::touch(SDL_Texture* source, const SDL_Rect& from, int width, int height,
                               std::uint64_t frame) {
  if (auto found = entries_.find(Key{source, from.x, from.y, from.w, from.h, width, height});
      found != entries_.end()) {
    found->second.lastSeen = frame;
  }
}

void ScaledPictureCache::erase(std::unordered_map<Key, Entry, KeyHash>::iterator at) {
  heldPixels_ -= static_cast<std::size_t>(at->first.width) * static_cast<std::size_t>(at->first.height);
  SDL_DestroyTexture(at->second.texture);
  entries_.erase(at);
}

void ScaledPictureCache::forgetSource(SDL_Texture* source) {
  for (auto at = entries_.begin(); at != entries_.end();) {
    if (at->first.source == source) {
      erase(at++);
    } else {
      ++at;
    }
  }
}

void ScaledPictureCache::forgetUnseenSince(std::uint64_t frame, std::uint64_t frames) {
  for (auto at = entries_.begin(); at != entries_.end();) {
    if (frame - at->second.lastSeen > frames) {
      erase(at++);
    } else {
      ++at;
    }
  }
}

void ScaledPictureCache::clear() {
  while (!entries_.empty()) {
    erase(entries_.begin());
  }
}

}  // namespace sdl
