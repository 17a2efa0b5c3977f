/*
 * Builds JSON text by appending to one string, through chained calls that return the writer
 * itself. Keys, values and opening brackets first pass through separate(), which decides on a
 * comma from a stack with one flag per open container and a mark left by key(). Nesting is not
 * checked: the caller pairs each begin with its end and gives a key before each value in an
 * object.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonText.hpp"

namespace platform {

// Appends JSON values to a line of text. Objects and arrays put their commas themselves.
class JsonOut {
 public:
  std::string& text() { return text_; }

  JsonOut& beginObject() { return open('{'); }
  JsonOut& endObject() { return close('}'); }
  JsonOut& beginArray() { return open('['); }
  JsonOut& endArray() { return close(']'); }

  // The key of the next value in an object.
  JsonOut& key(std::string_view name) {
    separate();
    appendJsonString(text_, name);
    text_.push_back(':');
    afterKey_ = true;
    return *this;
  }

  JsonOut& value(std::string_view text) {
    separate();
    appendJsonString(text_, text);
    return *this;
  }
  // Without this overload a string literal would convert to bool rather than to string_view, and
  // be written as true.
  JsonOut& value(const char* text) { return value(std::string_view(text)); }
  JsonOut& value(bool flag) { return raw(flag ? "true" : "false"); }
  JsonOut& value(int number) { return raw(std::to_string(number)); }
  JsonOut& value(std::int64_t number) { return raw(std::to_string(number)); }
  JsonOut& value(double number) {
    if (!std::isfinite(number)) {
      return raw("null");
    }
    // The longest result, such as -1.23456789e-308, takes 16 characters, so the buffer holds any
    // finite number.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", number);
    return raw(buffer);
  }
  JsonOut& null() { return raw("null"); }

  JsonOut& strings(const std::vector<std::string>& list) {
    beginArray();
    for (const std::string& item : list) {
      value(item);
    }
    return endArray();
  }

  // A value written as it stands.
  JsonOut& raw(std::string_view json) {
    separate();
    text_.append(json);
    return *this;
  }

 private:
  JsonOut& open(char bracket) {
    separate();
    text_.push_back(bracket);
    first_.push_back(true);
    return *this;
  }
  JsonOut& close(char bracket) {
    text_.push_back(bracket);
    first_.pop_back();
    return *this;
  }
  // In [1,2] the bracket pushes true, the 1 turns it false without a comma, and the 2 finds false
  // and writes one. After a key the comma is already settled.
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) {
        text_.push_back(',');
      }
      first_.back() = false;
    }
  }

  std::string text_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

}  // namespace platform
