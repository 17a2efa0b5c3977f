/*
 * Turns each analytics call into a JSON event and hands it to the page, with a null name for
 * events without one.
 */
#include "backends/web/WebAnalytics.hpp"

#include <string>

#include "backends/web/WebJs.hpp"
#include "platform/AnalyticsEvent.hpp"

namespace web {
namespace {

void keep(const char* event, const std::string* name) {
  velmoraAnalyticsEvent(platform::analyticsEventJson(event, name).c_str());
}

}  // namespace

void WebAnalytics::startSession() {
  keep("session_start", nullptr);
}

void WebAnalytics::setScreenName(const std::string& name) {
  keep("screen", &name);
}

}  // namespace web
