/*
 * Compares jsonString with a table of texts and their expected JSON, surrounding quotes included.
 */
#include "platform/JsonText.hpp"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, EscapesWhatJsonNeedsAndReplacesBrokenUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\xe8\x90\xac \xe2\x82\xac", "\"\xe8\x90\xac \xe2\x82\xac\""},  // valid UTF-8 stays
      {"\xff", "\"\\ufffd\""},
      {"\xc3", "\"\\ufffd\""},                                   // cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::jsonString(c.text), c.json) << c.json;
  }
}

}  // namespace
