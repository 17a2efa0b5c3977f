#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends `text` as a JSON string, quotes included. Control characters are escaped, and bytes that
// are not valid UTF-8 become U+FFFD, so any text (a file name from a log line, say) gives valid JSON.
void appendJsonString(std::string& out, std::string_view text);

inline std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

}  // namespace platform
