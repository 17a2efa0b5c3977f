#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace desktop {

// A script is a few lines of steps; anything near this is not one.
constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

// The folder given with --assets must exist: a game with every picture missing is no game. False,
// with the reason in `error`, when it is not a folder.
bool checkAssetFolder(const std::string& folder, std::string& error);

// The text of the file given with --script: a regular file of at most kMaxScriptBytes, opened
// without blocking. Nullopt, with the reason in `error`, for anything else.
std::optional<std::string> readScriptFile(const std::string& path, std::string& error);

}  // namespace desktop
