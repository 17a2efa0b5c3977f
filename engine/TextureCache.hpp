#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.hpp"
#include "engine/Texture.hpp"

namespace engine {

// Loads each picture once and hands out shared textures. Sprites hold their texture, so emptying
// the cache never breaks a picture on screen: it only forgets it, and the texture goes when its
// last user does.
class TextureCache {
 public:
  static TextureCache& getInstance();
  static void resetInstance();

  // The texture of the picture file, loaded through FileUtils and the installed ImageDecoder on
  // first use (at the asset folder's density). nullptr for a missing or undecodable file, logged
  // once with its name and the reason.
  std::shared_ptr<Texture> addImage(const std::string& fileName);
  // As addImage, but the pixels are read only when first asked for (when the picture is first
  // drawn); its size comes from the file's header. For a screen with many pictures of which few
  // show at once. An already cached texture is returned as it is.
  std::shared_ptr<Texture> addImageDeferred(const std::string& fileName);
  // With it on, addImage(fileName) too registers a picture file by its size alone, and nothing
  // decodes it unless its pixels are asked for: for a backend that draws pictures straight from
  // their files (the browser decodes and draws them itself). Off by default. With it on, a name
  // once found keeps the file it was found as while the search paths stay the same, so a board's
  // hundreds of sprites do not each look their file up again (a file gone since, with the
  // unpacked copy it was in, is read from behind it, as FileUtils finds any such path).
  void setDefersPixels(bool defers) { defersPixels_ = defers; }
  bool defersPixels() const { return defersPixels_; }
  // Adds a picture made in memory under `key` (replacing one with that key); density as above.
  std::shared_ptr<Texture> addImage(const std::string& key, Image image);

  // The cached texture for a file name (or key), nullptr when it is not cached.
  std::shared_ptr<Texture> textureForKey(const std::string& fileName) const;

  // Forgets every texture; those still in use live on with their users.
  void removeAllTextures();
  // Frees the textures nothing but the cache holds.
  void removeUnusedTextures();
  void removeTextureForKey(const std::string& fileName);

  size_t getTextureCount() const { return textures_.size(); }

 private:
  TextureCache() = default;
  std::string keyFor(const std::string& fileName) const;
  // keyFor through the names already found, while pixels are deferred.
  std::string deferredKeyFor(const std::string& fileName);

  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  // While pixels are deferred: each name found, with its full path, and the folders it was
  // searched in (a change of them forgets every name).
  std::map<std::string, std::string, std::less<>> foundPaths_;
  std::vector<std::string> foundInFolders_;
  bool defersPixels_ = false;
};

}  // namespace engine
