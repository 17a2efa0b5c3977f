#pragma once

#include <string>
#include <string_view>

namespace platform {

// One analytics event as a JSON object on one line, with no line end:
//   {"event":"screen","name":"Velmora : MainScreen","time":"2025-01-31T12:00:01Z"}
// The name is left out when `name` is null; the time is now, in UTC, to the second.
std::string analyticsEventJson(std::string_view event, const std::string* name);

}  // namespace platform
