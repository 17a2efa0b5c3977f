#include "backends/web/WebAnalytics.hpp"

#include <ctime>
#include <string>

#include "backends/web/WebJs.hpp"
#include "platform/JsonText.hpp"

namespace web {
namespace {

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void keep(const char* event, const std::string* name) {
  std::string line = "{\"event\":";
  platform::appendJsonString(line, event);
  if (name != nullptr) {
    line += ",\"name\":";
    platform::appendJsonString(line, *name);
  }
  line += ",\"time\":";
  platform::appendJsonString(line, utcNow());
  line += "}";
  velmoraAnalyticsEvent(line.c_str());
}

}  // namespace

void WebAnalytics::startSession() {
  keep("session_start", nullptr);
}

void WebAnalytics::setScreenName(const std::string& name) {
  keep("screen", &name);
}

}  // namespace web
