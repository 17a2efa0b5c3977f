/*
 * Compares one chained document's whole text, so a stray comma at any depth shows, and NaN, which
 * JSON has no number for, must come out as null.
 */
#include "backends/headless/sim/SimJson.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SimJson, WritesNestedValuesWithTheirCommas) {
  sim::JsonOut json;
  json.beginObject();
  json.key("a").value(1);
  json.key("b").beginArray().value("x").value(true).null().value(0.5).endArray();
  json.key("c").beginObject().endObject();
  json.key("d").strings({"p\"q", ""});
  json.key("e").value(std::nan(""));
  json.endObject();
  EXPECT_EQ(json.text(), "{\"a\":1,\"b\":[\"x\",true,null,0.5],\"c\":{},\"d\":[\"p\\\"q\",\"\"],\"e\":null}");
}

}  // namespace
