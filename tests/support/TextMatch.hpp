#pragma once

#include <string>

namespace testing_support {

// True when `part` occurs anywhere in `text` (a log, an answer line, a program's output).
inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace testing_support
