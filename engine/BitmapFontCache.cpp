/*
 * Reads and parses a font file on its first request and hands out the same shared, read-only data
 * from then on; a failed load stores nothing, so the next request tries the file again.
 */
#include "engine/BitmapFontCache.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

std::unique_ptr<BitmapFontCache>& instanceSlot() {
  static std::unique_ptr<BitmapFontCache> instance;
  return instance;
}

}  // namespace

BitmapFontCache& BitmapFontCache::getInstance() {
  std::unique_ptr<BitmapFontCache>& slot = instanceSlot();
  if (!slot) {
    // The constructor is private, which std::make_unique could not reach.
    slot.reset(new BitmapFontCache());
  }
  return *slot;
}

void BitmapFontCache::resetInstance() {
  instanceSlot().reset();
}

std::shared_ptr<const BitmapFontData> BitmapFontCache::load(const std::string& fileName) {
  const auto found = fonts_.find(fileName);
  if (found != fonts_.end()) {
    return found->second;
  }
  std::string reason;
  const std::optional<std::string> text = FileUtils::getInstance().readText(fileName, &reason);
  if (!text) {
    logWarningOnce("Couldn't load the font %s: %s", fileName.c_str(), reason.c_str());
    return nullptr;
  }
  std::optional<BitmapFontData> font = parseBitmapFont(*text, &reason);
  if (!font) {
    logWarningOnce("Couldn't load the font %s: %s", fileName.c_str(), reason.c_str());
    return nullptr;
  }
  font->fileName = fileName;
  const size_t slash = fileName.rfind('/');
  if (slash != std::string::npos) {
    for (std::string& page : font->pages) {
      // A page name starting with '/' stays as it is; others get the font's folder, slash
      // included.
      if (page.front() != '/') {
        page = fileName.substr(0, slash + 1) + page;
      }
    }
  }
  // Shared ownership lets a holder keep using its font after removeAll() or resetInstance() has
  // dropped the cache's own reference.
  auto shared = std::make_shared<const BitmapFontData>(std::move(*font));
  fonts_.emplace(fileName, shared);
  return shared;
}

namespace {

// Put back by resetProcessState().
const ProcessReset kBitmapFontCacheReset{ResetStage::Rest, &BitmapFontCache::resetInstance};

}  // namespace

}  // namespace engine
