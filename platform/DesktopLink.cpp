/*
 * Picks the address a desktop opens: webLinkFor decides first whether a link is accepted at all,
 * and an accepted link with the market scheme is then swapped for the home page.
 */
#include "platform/DesktopLink.hpp"

#include "BuildInfo.hpp"
#include "platform/WebLink.hpp"

namespace platform {
namespace {

bool isStoreLink(std::string_view link) {
  constexpr std::string_view kScheme = "market:";
  if (link.size() < kScheme.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = link[i];
    // Folds ASCII capitals alone, so "Market:" matches "market:" whatever the locale.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> desktopLinkFor(std::string_view link, std::string_view homepage) {
  std::optional<std::string> web = webLinkFor(link);
  if (web && isStoreLink(link)) {
    return std::string(homepage);
  }
  return web;
}

std::optional<std::string> desktopLinkFor(std::string_view link) {
  return desktopLinkFor(link, buildinfo::kHomepage);
}

}  // namespace platform
