/*
 * Wires the desktop's services into the platform layer, handing each install function a newly made
 * object to own.
 */
#include "platform/DesktopServices.hpp"

#include <memory>

#include "platform/AppActivity.hpp"
#include "platform/DesktopLink.hpp"
#include "platform/FileAnalytics.hpp"
#include "platform/LocalClipRewardedVideo.hpp"
#include "platform/Services.hpp"
#include "platform/WebLink.hpp"

namespace platform {

void installDesktopServices(RatingPresenter presenter) {
  installRewardedVideo(std::make_unique<LocalClipRewardedVideo>());
  // The prompt's store link goes through desktopLinkFor before the system opener sees it; a link
  // refused there opens nothing.
  installRatingPrompt(std::make_unique<RatingPrompt>(std::move(presenter), [](const std::string& link) {
    if (const std::optional<std::string> webLink = desktopLinkFor(link)) {
      openWithSystemOpener(*webLink);
    }
  }));
  installAnalytics(std::make_unique<FileAnalytics>());
  registerDesktopAppActivity();
}

}  // namespace platform
