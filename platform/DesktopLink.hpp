#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The address the desktop opens for a link. A phone store's "market://" link means nothing on a
// desktop, so every well-formed one opens the game's own page (`homepage`); https and http links
// open as they are, and everything webLinkFor refuses stays refused.
std::optional<std::string> desktopLinkFor(std::string_view link, std::string_view homepage);

// desktopLinkFor with the home page the build was configured with.
std::optional<std::string> desktopLinkFor(std::string_view link);

}  // namespace platform
