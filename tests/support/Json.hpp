#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// A parsed JSON value, read-only, for reading velmora-sim's answers in tests. Looking up a missing
// key or index gives a null value, so chains like state["board"]["cards"][3]["box"] never fail;
// check isNull() where it matters.
class Json {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  // Nullopt (with `error` set) when `text` is not one complete JSON value.
  static std::optional<Json> parse(std::string_view text, std::string& error);
  // A null value when `text` is not one complete JSON value.
  static Json parse(std::string_view text);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool asBool() const { return kind_ == Kind::Bool && bool_; }
  double asNumber() const { return kind_ == Kind::Number ? number_ : 0.0; }
  int asInt() const { return static_cast<int>(asNumber()); }
  const std::string& asString() const { return string_; }

  std::size_t size() const { return kind_ == Kind::Object ? members_.size() : items_.size(); }
  const Json& operator[](std::size_t index) const;
  const Json& operator[](const std::string& key) const;
  const std::vector<Json>& items() const { return items_; }
  bool has(const std::string& key) const { return find(key) != nullptr; }
  // The strings of an array (an empty text for each item that is not a string).
  std::vector<std::string> strings() const;

 private:
  friend class JsonParser;
  const Json* find(std::string_view key) const;

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0.0;
  std::string string_;
  std::vector<Json> items_;
  // In the order of the text; objects are small, so a lookup walks them.
  std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace testing_support
