/*
 * Gives the game its platform services and turns their requests into page calls. Opening a link or
 * sharing text reports success as the call returns, while a rating request goes out with a
 * callback on the heap and is answered through velmoraRatingAnswered.
 */
#include "backends/web/WebServices.hpp"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "backends/web/WebAnalytics.hpp"
#include "backends/web/WebBackend.hpp"
#include "backends/web/WebJs.hpp"
#include "engine/Log.hpp"
#include "platform/AppActivity.hpp"
#include "platform/LocalClipRewardedVideo.hpp"
#include "platform/RatingPrompt.hpp"
#include "platform/Services.hpp"
#include "platform/WebLink.hpp"

namespace web {
namespace {

using RatingAnswer = std::function<void(platform::RatingChoice)>;

bool openLink(const std::string& webLink) {
  engine::log("Opening %s in a new tab", webLink.c_str());
  return velmoraOpenLink(webLink.c_str()) != 0;
}

bool shareOrCopy(const std::string& text) {
  return velmoraShareText(text.c_str()) != 0;
}

// The page shows the three buttons; the answer comes back through velmoraRatingAnswered, which
// owns the pending answer from then on.
void presentRating(const platform::RatingTexts& texts, RatingAnswer answer) {
  // The page can hold only a bare pointer, and the callback must outlive this call, so it moves to
  // the heap.
  auto* pending = new RatingAnswer(std::move(answer));
  velmoraRatingPrompt(texts.title.c_str(), texts.message.c_str(), texts.rateButton.c_str(),
                      texts.laterButton.c_str(), texts.cancelButton.c_str(), pending);
}

}  // namespace

void installWebServices() {
  platform::installRewardedVideo(std::make_unique<platform::LocalClipRewardedVideo>());
  platform::installRatingPrompt(
      std::make_unique<platform::RatingPrompt>(presentRating, [](const std::string& link) {
        // A link without a web form opens nothing.
        if (const std::optional<std::string> webLink = platform::webLinkFor(link)) {
          openLink(*webLink);
        }
      }));
  platform::installAnalytics(std::make_unique<WebAnalytics>());
  platform::registerAppActivity({openLink, shareOrCopy});
}

std::string pageOption(const std::string& name) {
  // The string is the caller's to free, so its text is copied out first; free accepts null.
  char* value = velmoraPageOption(name.c_str());
  std::string result = value != nullptr ? value : "";
  std::free(value);
  return result;
}

}  // namespace web

// The player's choice in the rating dialog: 0 rate now, 1 remind me later, 2 no thanks.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraRatingAnswered(void* pending, int choice) {
  // Taking ownership first deletes the callback whichever case runs, so a second answer with the
  // same pointer would use freed memory.
  std::unique_ptr<web::RatingAnswer> answer(static_cast<web::RatingAnswer*>(pending));
  web::WebBackend::wakeBeforeInput();
  switch (choice) {
    case 0:
      (*answer)(platform::RatingChoice::RateNow);
      break;
    case 1:
      (*answer)(platform::RatingChoice::RemindLater);
      break;
    // Every number but 0 and 1 lands here, so 2 and an unexpected 7 both mean no thanks.
    default:
      (*answer)(platform::RatingChoice::NoThanks);
      break;
  }
}
