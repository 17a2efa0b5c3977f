/*
 * Maps keys to shared textures, so callers asking for the same cached picture get the same object.
 * The file loaders turn a name into a key, return the cached texture if there is one, and
 * otherwise decode the file or read just its size. A failure stores nothing, so the next call
 * tries again. With defersPixels_ on, addImage takes the deferred path, which also remembers the
 * full paths it found.
 */
#include "engine/TextureCache.hpp"

#include "engine/FileUtils.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

std::unique_ptr<TextureCache>& instanceSlot() {
  static std::unique_ptr<TextureCache> instance;
  return instance;
}

}  // namespace

TextureCache& TextureCache::getInstance() {
  std::unique_ptr<TextureCache>& slot = instanceSlot();
  // After resetInstance the next call here builds a fresh cache, so a reference kept from before
  // the reset must not be used.
  if (!slot) {
    slot.reset(new TextureCache());
  }
  return *slot;
}

void TextureCache::resetInstance() {
  instanceSlot().reset();
}

// Files are cached by full path: the same name found in another folder is another picture.
std::string TextureCache::keyFor(const std::string& fileName) const {
  std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
  // A name that isn't found is its own key, so a picture added in memory under that name is still
  // returned by addImage(fileName).
  return path.empty() ? fileName : path;
}

std::string TextureCache::deferredKeyFor(const std::string& fileName) {
  const FileUtils& files = FileUtils::getInstance();
  std::vector<std::string> folders = files.getSearchPaths();
  folders.push_back(files.getPackagedAssetPath());
  // Order counts: going from folders {a, b} to {b, a} is a change too, and drops the remembered
  // paths before the lookup below can use them.
  if (folders != foundInFolders_) {
    foundPaths_.clear();
    foundInFolders_ = std::move(folders);
  }
  if (const auto found = foundPaths_.find(fileName); found != foundPaths_.end()) {
    return found->second;
  }
  std::string path = files.fullPathForFilename(fileName);
  if (path.empty()) {
    return fileName;  // not remembered: the file may arrive later (a second asset package)
  }
  foundPaths_.emplace(fileName, path);
  return path;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& fileName) {
  if (defersPixels_) {
    return addImageDeferred(fileName);
  }
  const std::string key = keyFor(fileName);
  const auto found = textures_.find(key);
  if (found != textures_.end()) {
    return found->second;
  }
  std::string reason;
  std::optional<Image> image = ImageDecoder::getInstance().decodeFile(fileName, reason);
  if (!image) {
    logWarningOnce("Couldn't load the picture %s: %s", fileName.c_str(), reason.c_str());
    return nullptr;
  }
  // Marked as File so releaseImage may drop the pixels; getImage then reads them again from key,
  // not from fileName.
  auto texture = std::make_shared<Texture>(
      key, std::move(*image), FileUtils::getInstance().getContentDensity(), Texture::Source::File);
  textures_[key] = texture;
  return texture;
}

std::shared_ptr<Texture> TextureCache::addImageDeferred(const std::string& fileName) {
  const std::string key = defersPixels_ ? deferredKeyFor(fileName) : keyFor(fileName);
  const auto found = textures_.find(key);
  if (found != textures_.end()) {
    return found->second;
  }
  std::string reason;
  const std::optional<PictureSize> size = ImageDecoder::getInstance().readFileSize(fileName, reason);
  if (!size) {
    logWarningOnce("Couldn't load the picture %s: %s", fileName.c_str(), reason.c_str());
    return nullptr;
  }
  auto texture =
      std::make_shared<Texture>(key, size->width, size->height, FileUtils::getInstance().getContentDensity());
  textures_[key] = texture;
  return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& key, Image image) {
  if (!image.isValid()) {
    logWarningOnce("Couldn't add the picture %s: it has no pixels", key.c_str());
    return nullptr;
  }
  auto texture =
      std::make_shared<Texture>(key, std::move(image), FileUtils::getInstance().getContentDensity());
  textures_[key] = texture;
  return texture;
}

std::shared_ptr<Texture> TextureCache::textureForKey(const std::string& fileName) const {
  // The name is tried as an exact key first, which finds pictures added in memory; only a miss
  // costs a path lookup.
  auto found = textures_.find(fileName);
  if (found == textures_.end()) {
    found = textures_.find(keyFor(fileName));
  }
  return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own pointer. erase returns the next entry, so the loop advances by
    // itself only when it keeps one.
    if (it->second.use_count() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
  if (textures_.erase(fileName) == 0) {
    textures_.erase(keyFor(fileName));
  }
}

namespace {

// Put back by resetProcessState().
const ProcessReset kTextureCacheReset{ResetStage::Rest, &TextureCache::resetInstance};

}  // namespace

}  // namespace engine
