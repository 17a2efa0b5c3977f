/*
 * Looks for the asset manifest in two folders relative to the program, the installed place before
 * the build tree's, and words the error for when neither has it. The search records each path
 * tried, which the message then lists.
 */
#include "backends/desktop/AssetFolder.hpp"

#include <filesystem>
#include <system_error>

#include "engine/AssetManifest.hpp"

namespace desktop {

AssetSearch findAssetFolder(const std::string& programDir, std::string_view installedFromProgram) {
  AssetSearch search;
  if (programDir.empty()) {
    return search;
  }
  const std::filesystem::path program(programDir);
  for (const std::filesystem::path& candidate :
       {program / installedFromProgram, program / kBuildTreeAssetLink}) {
    // Normalising works on the text alone: /opt/bin joined with ../share is shown as /opt/share.
    const std::string shown = candidate.lexically_normal().string();
    search.looked.push_back(shown);
    // With an error code, a folder that cannot be examined counts as no match instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate / engine::kAssetManifestName, error)) {
      search.folder = shown;
      return search;
    }
  }
  return search;
}

std::string assetsNotFoundMessage(const AssetSearch& search) {
  std::string message = "can't find the game's assets: ";
  if (search.looked.empty()) {
    message += "the program's own folder is unknown";
  } else {
    message += "no ";
    message += engine::kAssetManifestName;
    message += " in ";
    for (std::size_t i = 0; i < search.looked.size(); ++i) {
      // Two places read "a or b", three would read "a, b or c".
      message += i == 0 ? "" : i + 1 == search.looked.size() ? " or " : ", ";
      message += search.looked[i];
    }
  }
  return message + " (name the asset folder with --assets DIR)";
}

}  // namespace desktop
