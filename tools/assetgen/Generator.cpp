/*
 * Builds the game's assets in memory and then brings a folder on disk into line with them.
 * generateAssets passes one AssetSet through a fixed table of steps, each adding its own kind of
 * asset. writeAssets takes the finished set, removes outdated files, writes each asset and ends
 * with the manifest. Failed writes are logged to stderr and come back as false.
 */
#include "tools/assetgen/Generator.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tools/assetgen/Backgrounds.hpp"
#include "tools/assetgen/BitmapFont.hpp"
#include "tools/assetgen/Buttons.hpp"
#include "tools/assetgen/Cards.hpp"
#include "tools/assetgen/Icons.hpp"
#include "tools/assetgen/LevelThumbnails.hpp"
#include "tools/assetgen/Manifest.hpp"
#include "tools/assetgen/Panels.hpp"
#include "tools/assetgen/Particles.hpp"
#include "tools/assetgen/Sounds.hpp"
#include "tools/assetgen/Titles.hpp"
#include "tools/assetgen/VideoClip.hpp"

namespace assetgen {
namespace {

bool writeFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "assetgen: couldn't write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(data, 1, size, file) == size;
  // fclose flushes what is still buffered, so a full disk may show only here. The call stands
  // before ok in the expression so that the file is closed even after a short write.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok)
    std::fprintf(stderr, "assetgen: couldn't write %s: %s\n", path.c_str(), std::strerror(errno));
  return ok;
}

// The comparison includes the dot and is case-sensitive: a.png counts, while a.PNG or a name
// without an extension does not.
bool isOurKind(const std::filesystem::path& path) {
  static const char* const kExtensions[] = {".png", ".jpg", ".mp3", ".plist", ".fnt", ".txt", ".svg"};
  for (const char* extension : kExtensions) {
    if (path.extension() == extension)
      return true;
  }
  return false;
}

}  // namespace

AssetSet generateAssets() {
  using Step = void (*)(AssetSet&);
  static const std::pair<const char*, Step> kSteps[] = {
      {"cards", addCards},
      {"backgrounds", addBackgrounds},
      {"buttons", addButtons},
      {"icons", addIcons},
      {"titles", addTitles},
      {"panels", addPanels},
      {"levels", addLevelThumbnails},
      {"video clip", addVideoClip},
      {"font", addBitmapFont},
      {"particles", addParticles},
      {"sounds", addSounds},
  };
  // ASSETGEN_TIMING=1 prints how long each kind of asset takes.
  bool timing = std::getenv("ASSETGEN_TIMING") != nullptr;
  AssetSet set;
  for (const auto& [name, step] : kSteps) {
    auto start = std::chrono::steady_clock::now();
    step(set);
    if (timing) {
      std::fprintf(stderr, "assetgen: %-12s %6.2f s\n", name,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  return set;
}

bool writeAssets(const AssetSet& set, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "assetgen: couldn't create %s: %s\n", folder.c_str(), error.message().c_str());
    return false;
  }
  // Leftovers of an earlier run would not be on the manifest; only our own kinds of file go.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    // The manifest is itself a .txt file but is written apart from the set's files, so it is
    // exempted by name. Subfolders stay, since the iterator does not descend and only regular
    // files pass.
    if (entry.is_regular_file(error) && isOurKind(entry.path()) && name != kManifestName &&
        !set.contains(name)) {
      std::filesystem::remove(entry.path(), error);
    }
  }
  for (const auto& [name, asset] : set.files()) {
    if (!writeFile(std::filesystem::path(folder) / name, asset.bytes.data(), asset.bytes.size()))
      return false;
  }
  std::string manifest = manifestText(set);
  // Written last, so that a new manifest appears only after every asset it lists was written; a
  // failed asset returns earlier.
  return writeFile(std::filesystem::path(folder) / kManifestName, manifest.data(), manifest.size());
}

}  // namespace assetgen
