/*
 * Chooses the asset folder by trying the candidates in order of precedence; the command line's
 * folder is returned unchecked.
 */
#include "backends/desktop/AssetFolder.hpp"

#include <filesystem>
#include <system_error>

namespace desktop {

std::string findAssetFolder(const std::string& fromCommandLine, const std::string& programDir,
                            const std::string& builtIn) {
  if (!fromCommandLine.empty()) {
    return fromCommandLine;
  }
  if (!programDir.empty()) {
    const std::filesystem::path installed =
        std::filesystem::path(programDir) / ".." / "share" / "velmora" / "assets";
    // With an error code the test does not throw; a failure just falls through to builtIn.
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) {
      // Turns /usr/bin/../share into /usr/share as text, without consulting the disk.
      return installed.lexically_normal().string();
    }
  }
  return builtIn;
}

}  // namespace desktop
