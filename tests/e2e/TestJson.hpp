/*
 * Turns JSON text into a tree of values that tests can search without checking each step. The
 * parser goes down by recursion, and its functions share one position in the text: each starts
 * where the last stopped and leaves the position just behind what it read. It is lenient, meant
 * for the driver's own output and not for judging whether a text is valid JSON. Lookups return
 * references into the tree, or to one shared null value, so a found value lasts only as long as
 * the tree it came from.
 */
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A parsed JSON value, for reading the driver's state in tests. Looking up a missing key or index
// gives a null value, so a chain of lookups never crashes; a test then fails on the comparison.
class Json {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  // Anything but blanks after the first value makes the whole result null, so "1 2" does not pass
  // as 1.
  static Json parse(std::string_view text) {
    std::size_t at = 0;
    Json value = parseValue(text, at);
    skipBlanks(text, at);
    if (at != text.size()) {
      return {};
    }
    return value;
  }

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool boolean() const { return boolean_; }
  double number() const { return number_; }
  int integer() const { return static_cast<int>(number_); }
  const std::string& string() const { return text_; }
  // Null, booleans, numbers and strings have size 0, so a size check also catches a value that is
  // missing.
  std::size_t size() const { return kind_ == Kind::Array ? items_.size() : members_.size(); }
  bool has(const std::string& key) const { return members_.count(key) != 0; }
  const std::vector<Json>& items() const { return items_; }

  const Json& operator[](const std::string& key) const {
    // find() and not members_[key], which would add the missing key and cannot be used on a const
    // map.
    const auto found = members_.find(key);
    return found != members_.end() ? found->second : null();
  }
  const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
  const Json& operator[](std::size_t index) const { return index < items_.size() ? items_[index] : null(); }
  // Needed for a literal 0, which would otherwise fit both the pointer and the size_t overload
  // equally well. A negative index turns into a huge one and gives null.
  const Json& operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }

  // The strings of an array of strings.
  std::vector<std::string> strings() const {
    // An item that is not a string adds an empty one, so the list keeps its length; a value that
    // is not an array gives an empty list.
    std::vector<std::string> out;
    for (const Json& item : items_) {
      out.push_back(item.text_);
    }
    return out;
  }

 private:
  static const Json& null() {
    static const Json kNull;
    return kNull;
  }

  static void skipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
    }
  }

  // Expects the position on the opening quote and leaves it behind the closing one.
  static std::string parseString(std::string_view text, std::size_t& at) {
    std::string out;
    ++at;  // opening quote
    while (at < text.size() && text[at] != '"') {
      char c = text[at++];
      if (c == '\\' && at < text.size()) {
        const char e = text[at++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case 'b':
            c = '\b';
            break;
          case 'f':
            c = '\f';
            break;
          case 'u': {
            // Four hex digits: 0041 becomes 'A'. A code from 0x80 up becomes a single '?', and the
            // continue goes to the outer loop so that c is not added as well.
            const unsigned code =
                static_cast<unsigned>(std::strtoul(std::string(text.substr(at, 4)).c_str(), nullptr, 16));
            at += 4;
            if (code < 0x80) {
              c = static_cast<char>(code);
            } else {
              out += '?';
              continue;
            }
            break;
          }
          // A quote, a backslash or a slash stands for itself.
          default:
            c = e;
        }
      }
      out += c;
    }
    ++at;  // closing quote
    return out;
  }

  static Json parseValue(std::string_view text, std::size_t& at) {
    skipBlanks(text, at);
    Json value;
    if (at >= text.size()) {
      return value;
    }
    const char c = text[at];
    if (c == '{') {
      value.kind_ = Kind::Object;
      ++at;
      skipBlanks(text, at);
      while (at < text.size() && text[at] != '}') {
        skipBlanks(text, at);
        std::string key = parseString(text, at);
        skipBlanks(text, at);
        ++at;  // ':'
        // If a key comes twice, the later value replaces the earlier one.
        value.members_[key] = parseValue(text, at);
        skipBlanks(text, at);
        if (at < text.size() && text[at] == ',') {
          ++at;
        }
        skipBlanks(text, at);
      }
      ++at;
    } else if (c == '[') {
      value.kind_ = Kind::Array;
      ++at;
      skipBlanks(text, at);
      while (at < text.size() && text[at] != ']') {
        value.items_.push_back(parseValue(text, at));
        skipBlanks(text, at);
        // The comma is skipped if present but not required, so "[1 2]" and "[1,2,]" both give two
        // items.
        if (at < text.size() && text[at] == ',') {
          ++at;
        }
        skipBlanks(text, at);
      }
      ++at;
    } else if (c == '"') {
      value.kind_ = Kind::String;
      value.text_ = parseString(text, at);
    } else if (text.substr(at, 4) == "true" || text.substr(at, 5) == "false") {
      // One letter tells the two words apart and gives the length to skip, 4 or 5.
      value.kind_ = Kind::Bool;
      value.boolean_ = text[at] == 't';
      at += value.boolean_ ? 4 : 5;
    } else if (text.substr(at, 4) == "null") {
      at += 4;
    } else {
      value.kind_ = Kind::Number;
      // strtod needs text that ends in a zero byte, which a string_view does not promise, so up to
      // 64 characters are copied. The end pointer then tells how many of them the number used.
      const std::string rest(text.substr(at, 64));
      char* end = nullptr;
      value.number_ = std::strtod(rest.c_str(), &end);
      at += static_cast<std::size_t>(end - rest.c_str());
    }
    return value;
  }

  Kind kind_ = Kind::Null;
  bool boolean_ = false;
  double number_ = 0.0;
  std::string text_;
  std::vector<Json> items_;
  std::map<std::string, Json> members_;
};

}  // namespace testing_support
