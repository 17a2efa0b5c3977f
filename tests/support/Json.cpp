/*
 * Turns JSON text into a tree of Json values and answers lookups in that tree. Both parse
 * functions run one JsonParser over the text; it keeps a single read position and a single
 * message, and passes each nested value down by reference to be filled in place. A fault travels
 * back up the recursion as false, leaving the position where reading stopped for the error text.
 * Lookups that find nothing return a shared null value instead of failing.
 */
#include "tests/support/Json.hpp"

#include <algorithm>
#include <charconv>

namespace testing_support {

// Keeps one entry per item, so positions still match the array: ["a", 1, "b"] gives "a", "", "b".
// A value that is not an array has no items and gives an empty list.
std::vector<std::string> Json::strings() const {
  std::vector<std::string> out;
  out.reserve(items_.size());
  for (const Json& item : items_) {
    out.push_back(item.string_);
  }
  return out;
}

// Only parseObject fills members_, so for any other kind the walk is empty and the answer is null.
// The pointer leads into members_ and holds only as long as this value does.
const Json* Json::find(std::string_view key) const {
  for (const auto& [name, value] : members_) {
    if (name == key) {
      return &value;
    }
  }
  return nullptr;
}

const Json& Json::operator[](std::size_t index) const {
  // The result is a reference, so the null must outlive the call. It has no items or members
  // itself, which is why a longer chain of lookups keeps ending in null.
  static const Json kNull;
  return kind_ == Kind::Array && index < items_.size() ? items_[index] : kNull;
}

const Json& Json::operator[](const std::string& key) const {
  static const Json kNull;
  const Json* found = find(key);
  return found != nullptr ? *found : kNull;
}

// Recursive descent over the whole text; the first fault ends the parse with a message.
class JsonParser {
 public:
  // Keeps a view, not a copy: the text must stay alive until parseAll returns.
  explicit JsonParser(std::string_view text) : text_(text) {}

  std::optional<Json> parseAll(std::string& error) {
    Json value;
    if (!parseValue(value, 0)) {
      // The offset is where reading stopped, counted from 0: "[1 2]" is reported at offset 3,
      // where the 2 stands in place of a comma or bracket.
      error = error_ + " at offset " + std::to_string(position_);
      return std::nullopt;
    }
    skipBlanks();
    // One value must use up the whole text apart from blanks, so "1 x" fails at offset 2.
    if (position_ != text_.size()) {
      error = "text after the value at offset " + std::to_string(position_);
      return std::nullopt;
    }
    return value;
  }

 private:
  // Bounds the recursion, so deeply nested input ends in an error instead of exhausting the stack.
  // The outermost value has depth 0, so 65 nested arrays are accepted and a 66th is refused.
  static constexpr int kMaxDepth = 64;

  // Returns false so that a caller can record the message and give up in one statement. A later
  // call replaces the message, as parseObject does when parseString fails on a key.
  bool fail(const char* what) {
    error_ = what;
    return false;
  }
  void skipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                        text_[position_] == '\n' || text_[position_] == '\r')) {
      ++position_;
    }
  }
  // Blanks are skipped even when the character is not there, so after a miss the position rests on
  // the next significant character.
  bool take(char c) {
    skipBlanks();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }
  // Near the end of the text substr gives a shorter piece, which simply compares unequal, so a
  // cut-off "tru" is no match.
  bool word(std::string_view w) {
    if (text_.substr(position_, w.size()) == w) {
      position_ += w.size();
      return true;
    }
    return false;
  }

  // Expects a freshly made value in `out`: the branches for false and null rely on its defaults,
  // and strings and items are appended to what it holds.
  bool parseValue(Json& out, int depth) {
    if (depth > kMaxDepth) {
      return fail("nested too deeply");
    }
    skipBlanks();
    if (position_ >= text_.size()) {
      return fail("value missing");
    }
    const char c = text_[position_];
    if (c == '{') {
      return parseObject(out, depth);
    }
    if (c == '[') {
      return parseArray(out, depth);
    }
    if (c == '"') {
      out.kind_ = Json::Kind::String;
      return parseString(out.string_);
    }
    if (word("true")) {
      out.kind_ = Json::Kind::Bool;
      out.bool_ = true;
      return true;
    }
    if (word("false")) {
      out.kind_ = Json::Kind::Bool;
      return true;
    }
    if (word("null")) {
      return true;
    }
    return parseNumber(out);
  }

  // Collects every character a number may contain, then requires from_chars to use all of them:
  // "1-2" is gathered whole, but conversion stops after the 1 and the parse fails. A number out of
  // range for a double, such as 1e999, fails too.
  bool parseNumber(Json& out) {
    const std::size_t start = position_;
    while (position_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[position_]) != std::string_view::npos) {
      ++position_;
    }
    if (start == position_) {
      return fail("unexpected character");
    }
    const char* end = text_.data() + position_;
    const std::from_chars_result read = std::from_chars(text_.data() + start, end, out.number_);
    if (read.ec != std::errc() || read.ptr != end) {
      return fail("bad number");
    }
    out.kind_ = Json::Kind::Number;
    return true;
  }

  bool parseString(std::string& out) {
    ++position_;  // the opening quote
    while (position_ < text_.size()) {
      const char c = text_[position_++];
      if (c == '"') {
        return true;
      }
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      // A backslash as the last character leaves the loop and is reported as an unterminated
      // string.
      if (position_ >= text_.size()) {
        break;
      }
      const char escaped = text_[position_++];
      switch (escaped) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          unsigned code = 0;
          // The length is checked before from_chars may read the four digits. Its end pointer must
          // lie past all four, so "12G4" is refused at the G.
          if (position_ + 4 > text_.size() ||
              std::from_chars(text_.data() + position_, text_.data() + position_ + 4, code, 16).ptr !=
                  text_.data() + position_ + 4) {
            return fail("bad \\u escape");
          }
          position_ += 4;
          appendUtf8(out, code);
          break;
        }
        default:
          out.push_back(escaped);
          break;
      }
    }
    return fail("unterminated string");
  }

  // Four hex digits reach at most 0xFFFF, so three bytes are the longest form needed. For example
  // 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  bool parseArray(Json& out, int depth) {
    ++position_;
    out.kind_ = Json::Kind::Array;
    // The empty array is settled here because the loop demands a value first; for the same reason
    // a comma before the closing bracket is an error.
    if (take(']')) {
      return true;
    }
    do {
      // Made anew on each pass, as parseValue needs an untouched value.
      Json item;
      if (!parseValue(item, depth + 1)) {
        return false;
      }
      out.items_.push_back(std::move(item));
    } while (take(','));
    return take(']') || fail("',' or ']' expected");
  }

  bool parseObject(Json& out, int depth) {
    ++position_;
    out.kind_ = Json::Kind::Object;
    if (take('}')) {
      return true;
    }
    do {
      skipBlanks();
      std::string key;
      // The quote is checked first because parseString steps over one character without looking at
      // it.
      if (position_ >= text_.size() || text_[position_] != '"' || !parseString(key)) {
        return fail("key expected");
      }
      if (!take(':')) {
        return fail("':' expected");
      }
      Json value;
      if (!parseValue(value, depth + 1)) {
        return false;
      }
      // A repeated key keeps its last value.
      auto earlier = std::find_if(out.members_.begin(), out.members_.end(),
                                  [&key](const auto& member) { return member.first == key; });
      if (earlier != out.members_.end()) {
        // The member keeps its first place in the order: {"a":1,"b":2,"a":3} holds a = 3, then b =
        // 2.
        earlier->second = std::move(value);
      } else {
        out.members_.emplace_back(std::move(key), std::move(value));
      }
    } while (take(','));
    return take('}') || fail("',' or '}' expected");
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::string error_;
};

std::optional<Json> Json::parse(std::string_view text, std::string& error) {
  return JsonParser(text).parseAll(error);
}

// Drops the message, so broken text and the text "null" give the same result; use the other
// overload to tell them apart.
Json Json::parse(std::string_view text) {
  std::string error;
  return parse(text, error).value_or(Json{});
}

}  // namespace testing_support
