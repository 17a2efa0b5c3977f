/*
 * Carries out the game's requests to open a link or share a score, which arrive as static calls
 * looked up by class, method and signature. Registration stores handlers that pass their arguments
 * to the helpers here, which act through the supplied hooks. The desktop's clipboard hook goes
 * through one process-wide function that is looked up at each copy, so a backend may install it
 * before or after registration.
 */
#include "platform/AppActivity.hpp"

#include <cstdint>

#include "engine/Log.hpp"
#include "engine/StaticCall.hpp"
#include "platform/DesktopLink.hpp"
#include "platform/WebLink.hpp"

namespace platform {
namespace {

std::function<bool(const std::string&)>& clipboardFunction() {
  static std::function<bool(const std::string&)> function;
  return function;
}

void openUrl(const AppActivityHooks& hooks, const LinkTranslator& webLinkOf, const std::string& link) {
  // A translator that is set decides alone; webLinkFor is used only when it is empty. What gets
  // opened is the translated address, not the link received.
  const std::optional<std::string> webLink = webLinkOf ? webLinkOf(link) : webLinkFor(link);
  if (!webLink) {
    engine::logWarning(
        "Not opening \"%s\": only market://details, market://search, https: and http: links are opened",
        link.c_str());
    return;
  }
  if (!hooks.openLink) {
    engine::logWarning("No link opener: %s", webLink->c_str());
    return;
  }
  hooks.openLink(*webLink);
}

void share(const AppActivityHooks& hooks, std::int64_t score) {
  const std::string text = shareText(static_cast<long long>(score));
  // A missing hook and a failed copy end in the same log line, so the text is logged either way.
  if (hooks.copyText && hooks.copyText(text)) {
    engine::log("Share: \"%s\" copied to the clipboard", text.c_str());
  } else {
    engine::log("Share: \"%s\" (no clipboard)", text.c_str());
  }
}

}  // namespace

std::string shareText(long long score) {
  return "I scored " + std::to_string(score) + " in Velmora";
}

void registerAppActivity(AppActivityHooks hooks, LinkTranslator webLink) {
  // Clearing the class first lets a repeated call replace the earlier hooks.
  unregisterAppActivity();
  engine::StaticCall::registerStaticMethod(
      kAppActivityClass, kOpenUrlMethod, kOpenUrlSignature,
      [hooks, webLink](std::span<const engine::StaticCallArg> args) {
        const engine::PlatformString* link = std::get<const engine::PlatformString*>(args[0]);
        openUrl(hooks, webLink, link != nullptr ? link->str() : std::string());
      });
  engine::StaticCall::registerStaticMethod(kAppActivityClass, kShareMethod, kShareSignature,
                                           [hooks](std::span<const engine::StaticCallArg> args) {
                                             share(hooks, std::get<std::int64_t>(args[0]));
                                           });
}

void unregisterAppActivity() {
  engine::StaticCall::unregisterClass(kAppActivityClass);
}

void registerDesktopAppActivity() {
  registerAppActivity({openWithSystemOpener, copyToClipboard},
                      [](std::string_view link) { return desktopLinkFor(link); });
}

void setClipboardFunction(std::function<bool(const std::string& text)> copyText) {
  clipboardFunction() = std::move(copyText);
}

bool copyToClipboard(const std::string& text) {
  const std::function<bool(const std::string&)>& function = clipboardFunction();
  // Calling an empty std::function throws, so with none installed this returns false instead.
  return function && function(text);
}

}  // namespace platform
