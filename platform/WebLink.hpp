#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The web address a desktop browser can open for a store or web link: "https:" and "http:" links
// as they are, "market://details?id=X" and "market://search?q=Y" as the matching pages of the web
// store. Anything else (other schemes, other market links, blanks or control characters, an empty
// address, overlong text) gives nullopt.
std::optional<std::string> webLinkFor(std::string_view link);

// Hands a web address to the system's URL opener (xdg-open, started directly with an argument
// vector, never through a shell) without waiting for it. False when it could not be started.
bool openWithSystemOpener(const std::string& webLink);

}  // namespace platform
