/*
 * Builds one-line JSON records of analytics events, passing each value through appendJsonString()
 * and stamping the record with the time of the call.
 */
#include "platform/AnalyticsEvent.hpp"

#include <ctime>

#include "platform/JsonText.hpp"

namespace platform {
namespace {

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // Fills the local struct, whereas gmtime() would return storage shared between callers.
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

std::string analyticsEventJson(std::string_view event, const std::string* name) {
  std::string line = "{\"event\":";
  appendJsonString(line, event);
  if (name != nullptr) {
    line += ",\"name\":";
    appendJsonString(line, *name);
  }
  line += ",\"time\":";
  appendJsonString(line, utcNow());
  line += "}";
  return line;
}

}  // namespace platform
