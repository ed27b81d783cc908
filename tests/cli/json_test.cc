/*
 * Checks that JsonQuote escapes strings and repairs bad UTF-8, and that JsonWriter gives each
 * Variant subtype its JSON form, writes dictionaries as records and lays out containers and
 * commas. Some output is compared as exact text. Other output is read back with testing::ParseJson
 * so members can be looked up by name. Each writer sits in its own block, which closes before the
 * stream is read.
 */
#include "json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "cli/json_reader.h"
#include "qxcgl/convert.h"
#include "qxcgl/recordset.h"
#include "qxcgl/vector.h"

namespace qxcgl::cli {
namespace {

TEST(JsonQuoteTest, EscapesWhatJsonRequires) {
  EXPECT_EQ(JsonQuote("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(JsonQuote("\n\r\t\b\f"), R"("\n\r\t\b\f")");
  EXPECT_EQ(JsonQuote(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")");
  EXPECT_EQ(JsonQuote("库存现金"), "\"库存现金\"");
}

// Each byte that cannot start or continue a valid sequence becomes its own U+FFFD: two for the
// cut-short pair, two for the overlong C0 AF, three for the encoded surrogate ED A0 80.
TEST(JsonQuoteTest, ReplacesInvalidUtf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(JsonQuote("a\xFF" "b"), "\"a" + fffd + "b\"");
  EXPECT_EQ(JsonQuote("\xE5\xBA"), "\"" + fffd + fffd + "\"");     // cut short
  EXPECT_EQ(JsonQuote("\xC0\xAF"), "\"" + fffd + fffd + "\"");     // overlong
  EXPECT_EQ(JsonQuote("\xED\xA0\x80"), "\"" + fffd + fffd + fffd + "\"");  // surrogate
}

// Writes one value with a fresh writer and returns the full text, including the newline the writer
// ends with.
std::string ValueText(const Variant& v) {
  std::ostringstream out;
  {
    JsonWriter json(out);
    json.Value(v);
  }
  return out.str();
}

struct ValueCase {
  const char* name;
  Variant value;
  std::string json;
};

class JsonValueTest : public ::testing::TestWithParam<ValueCase> {};

// The expected text gets the writer's trailing newline appended, so each case lists only the bare
// JSON.
TEST_P(JsonValueTest, MapsTheSubtype) { EXPECT_EQ(ValueText(GetParam().value), GetParam().json + "\n"); }

// NaN and infinity have no JSON number and come out null. Currency{125000} reads 12.5, so an
// amount counts ten-thousandths. Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Variants, JsonValueTest,
    ::testing::Values(ValueCase{"empty", Variant(), "null"}, ValueCase{"null", Variant::Null(), "null"},
                      ValueCase{"long", Variant(int32_t{-42}), "-42"},
                      ValueCase{"integer", Variant(int16_t{7}), "7"},
                      ValueCase{"double", Variant(0.5), "0.5"},
                      ValueCase{"negative_fraction", Variant(-0.25), "-0.25"},
                      ValueCase{"large_double", Variant(1e20), "1E+20"},
                      ValueCase{"nan", Variant(std::nan("")), "null"},
                      ValueCase{"infinity", Variant(std::numeric_limits<double>::infinity()), "null"},
                      ValueCase{"currency", Variant(Currency{125000}), "12.5"},
                      ValueCase{"boolean", Variant(true), "true"},
                      ValueCase{"date", Variant(MakeDate(2024, 3, 1)), "\"2024-03-01\""},
                      ValueCase{"string", Variant("x\"y"), R"("x\"y")"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Recordset has no JSON form and is dropped, so four of the five keys remain, in insertion
// order, and the vector of dictionaries nests as an array of objects.
TEST(JsonRecordTest, KeepsKeyOrderNestsListsAndSkipsValuesWithoutJsonForm) {
  auto item = Dictionary::New();
  item->SetItem("FItemClassID", Variant(int32_t{3}));
  auto items = Vector::New(1);
  items->Add(Variant(item));
  auto record = Dictionary::New();
  record->SetItem("FNumber", Variant("1001"));
  record->SetItem("FEarnAccountID", Variant::Null());
  record->SetObject("RecordSet", Recordset::New(std::vector<std::string>{"FNumber"}, {}));
  record->SetObject("_Items", items);
  record->SetItem("FDetail", Variant(true));

  std::ostringstream out;
  {
    JsonWriter json(out);
    json.Record(*record);
  }
  const testing::Json parsed = testing::ParseJson(out.str());
  ASSERT_EQ(parsed.members.size(), 4u) << out.str();
  EXPECT_EQ(parsed.members[0].name, "FNumber");
  EXPECT_EQ(parsed["FEarnAccountID"].type, testing::Json::Type::Null);
  EXPECT_FALSE(parsed.Has("RecordSet"));
  EXPECT_EQ(parsed["_Items"][0]["FItemClassID"].number, 3);
  EXPECT_TRUE(parsed["FDetail"].boolean);
}

// Each element of the array takes its own line, indented two spaces. Empty containers close on the
// same line as {} and []. A comma follows every element except the last.
TEST(JsonWriterTest, WritesEmptyContainersAndCommasInPlace) {
  std::ostringstream out;
  {
    JsonWriter json(out);
    json.BeginArray();
    json.BeginObject();
    json.EndObject();
    json.BeginArray();
    json.EndArray();
    json.Number(1);
    json.EndArray();
  }
  EXPECT_EQ(out.str(), "[\n  {},\n  [],\n  1\n]\n");
}

// Whole numbers, amounts and whole Doubles are written without the general
// conversion; their text must stay the one CStr gives.
TEST(JsonWriterTest, NumbersReadAsCStrWritesThem) {
  // Covers the edges: the smallest int32 and int16, both int64 extremes as Currency, negative
  // zero, whole doubles up to and past 1e15, a half, a tiny 1e-7 and a float.
  const std::vector<Variant> values = {
      Variant(int32_t{0}), Variant(std::numeric_limits<int32_t>::min()), Variant(std::numeric_limits<int16_t>::min()),
      Variant(uint8_t{255}), Variant(Currency{0}), Variant(Currency{-1}), Variant(Currency{10000}),
      Variant(Currency{-5000}), Variant(Currency{123456789}), Variant(Currency{100}),
      Variant(Currency{std::numeric_limits<int64_t>::min()}), Variant(Currency{std::numeric_limits<int64_t>::max()}),
      Variant(0.0), Variant(-0.0), Variant(1000.0), Variant(-42.0), Variant(999999999999999.0), Variant(1e15),
      Variant(-1e15), Variant(123456789012345.5), Variant(1e-7), Variant(2.5f)};
  for (const Variant& v : values) {
    std::string text = ValueText(v);
    // Drops the writer's trailing newline, which CStr does not give.
    text.pop_back();
    // The subtype number in the failure message tells which value diverged.
    EXPECT_EQ(text, CStr(v)) << static_cast<int>(v.type());
  }
}

// Records of a list share their keys, which are quoted once; a record with
// other keys still gets its own.
TEST(JsonWriterTest, KeysOfSuccessiveRecordsFollowEachRecord) {
  std::ostringstream out;
  {
    JsonWriter json(out);
    json.BeginArray();
    // The backslash in the third record's key must come out escaped when that record's keys are
    // written anew, and the key b must not carry over to it.
    for (const char* second : {"b", "b", "c\\"}) {
      auto record = Dictionary::New();
      record->SetItem("a", Variant(int32_t{1}));
      record->SetItem(second, Variant("x"));
      json.Record(*record);
    }
    json.EndArray();
  }
  const testing::Json parsed = testing::ParseJson(out.str());
  EXPECT_EQ(parsed[1]["b"].text, "x");
  EXPECT_EQ(parsed[2]["c\\"].text, "x");
  EXPECT_FALSE(parsed[2].Has("b"));
}

}  // namespace
}  // namespace qxcgl::cli
