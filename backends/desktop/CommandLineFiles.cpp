/*
 * Checks the paths given on the command line and turns each failure into one sentence naming the
 * path and the reason.
 */
#include "backends/desktop/CommandLineFiles.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/RegularFileRead.hpp"

namespace desktop {

bool checkAssetFolder(const std::string& folder, std::string& error) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder is accepted.
  if (::stat(folder.c_str(), &info) != 0) {
    error = "the asset folder " + folder + " can't be used: " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "the asset folder " + folder + " can't be used: not a folder";
    return false;
  }
  return true;
}

std::optional<std::string> readScriptFile(const std::string& path, std::string& error) {
  std::string text;
  std::string reason;
  switch (engine::readRegularFile(path, kMaxScriptBytes, true, text, reason)) {
    case engine::FileReadStatus::Read:
      return text;
    case engine::FileReadStatus::Absent:
      // An absent file gets the system's own wording for ENOENT as its reason.
      reason = std::strerror(ENOENT);
      break;
    // These keep the reason that readRegularFile was given to fill in, and share the message
    // below.
    case engine::FileReadStatus::NotRegular:
    case engine::FileReadStatus::TooLarge:
    case engine::FileReadStatus::Failed:
      break;
  }
  error = "the script " + path + " can't be read: " + reason;
  return std::nullopt;
}

}  // namespace desktop
