#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform class the game's requests go to, with its two static methods.
inline constexpr const char* kAppActivityClass = "com/tavrix/velmora/AppActivity";
inline constexpr const char* kOpenUrlMethod = "OpenURL";
inline constexpr const char* kOpenUrlSignature = "(Ljava/lang/String;)V";
inline constexpr const char* kShareMethod = "OpenShareActivityWithScore";
inline constexpr const char* kShareSignature = "(J)V";

// What the platform side does with a request. Either hook may be empty: the request is then only
// logged.
struct AppActivityHooks {
  // Opens a checked web address (see webLinkFor); returns false when it could not.
  std::function<bool(const std::string& webLink)> openLink;
  // Puts text on the clipboard; returns false when it could not.
  std::function<bool(const std::string& text)> copyText;
};

// Registers the class's methods with the engine's static-call registry:
// - "OpenURL" takes a store or web link, turns it into a web address and opens it; other links are
//   refused with a log line.
// - "OpenShareActivityWithScore" offers the text "I scored N in Velmora" by copying it to the
//   clipboard, and logs it.
// `webLink` turns a link into the web address to open, or refuses it (nullopt); empty: webLinkFor.
using LinkTranslator = std::function<std::optional<std::string>(std::string_view link)>;
void registerAppActivity(AppActivityHooks hooks, LinkTranslator webLink = {});
void unregisterAppActivity();

// The desktop's platform side: links go to the system's URL opener (store links as the game's own
// page, see desktopLinkFor), shared text to the clipboard function the desktop backend installed
// (see setClipboardFunction).
void registerDesktopAppActivity();

// The clipboard writer of the running backend (SDL lives only in the desktop backend, so it hands
// its function in here). Empty until a backend installs one.
void setClipboardFunction(std::function<bool(const std::string& text)> copyText);
bool copyToClipboard(const std::string& text);

// The text offered for sharing a score.
std::string shareText(long long score);

}  // namespace platform
