// The compact row store behind recordsets: values come back as they went in,
// a loaded list stays near the size of its data, rows read from a source
// as they are reached, and a forward-only walk lets the rows behind it go.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "support/test_util.h"

#include "qxcgl/convert.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"

namespace qxcgl {
namespace {

using testing::ErrorOf;

constexpr int32_t kNotAllowed = 3219;

TEST(RecordsetRows, EveryKindOfValueComesBackAsItWentIn) {
  const DictionaryPtr object = Dictionary::New();
  const std::vector<Variant> values = {
      Variant(),
      Variant::Null(),
      Variant(true),
      Variant(false),
      Variant(uint8_t{255}),
      Variant(int16_t{-32768}),
      Variant(std::numeric_limits<int32_t>::min()),
      Variant(std::numeric_limits<int32_t>::max()),
      Variant(0),
      Variant(-1.5f),
      Variant(std::numeric_limits<double>::max()),
      Variant(-0.0),
      Variant(Currency{std::numeric_limits<int64_t>::min()}),
      Variant(Currency{922337203685477}),
      Variant(Date{45123.75}),
      Variant(Decimal{std::numeric_limits<int64_t>::max(), 18}),
      Variant(Decimal{-5, 0}),
      Variant(""),
      Variant(std::string("科目 with a\0nul and a long tail of text past any small-string buffer", 70)),
      Variant(std::vector<uint8_t>{0, 1, 0x80, 0xff}),
      Variant(std::vector<uint8_t>{}),
      Variant(object),
      Variant::Error(7),
  };
  std::vector<std::string> fields;
  for (size_t i = 0; i < values.size(); ++i) fields.push_back("F" + std::to_string(i));
  RecordsetPtr rs = Recordset::New(fields, {values, values});
  for (int row = 0; row < 2; ++row, rs->MoveNext()) {
    for (size_t i = 0; i < values.size(); ++i) {
      const Variant& got = rs->Field(static_cast<int32_t>(i));
      ASSERT_EQ(got.type(), values[i].type()) << "field " << i;
      if (got.IsObject()) {
        EXPECT_EQ(got.AsObject(), object);
      } else if (got.type() == VT::Error) {
        EXPECT_EQ(got.AsError(), 7);
      } else if (got.type() == VT::Double) {
        EXPECT_EQ(std::signbit(got.AsDouble()), std::signbit(values[i].AsDouble())) << "field " << i;
        EXPECT_EQ(got.AsDouble(), values[i].AsDouble()) << "field " << i;
      } else if (got.type() == VT::ByteArray) {
        EXPECT_EQ(got.AsBytes(), values[i].AsBytes());
      } else if (!got.IsEmptyOrNull()) {
        EXPECT_EQ(Compare(got, values[i]), 0) << "field " << i;
      }
    }
  }
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(ErrorOf([] { Recordset::New({"A", "B"}, {{Variant(1)}}); }), err::kInvalidCall);
}

// Rows of a whole number, a short text and a real, as a list query gives
// them; the data is their natural size: 4 + the text's bytes + 8.
RecordsetData Ledger(int rows, size_t* data_bytes) {
  RecordsetData data({"FAccountID", "FName", "FBalance"});
  *data_bytes = 0;
  for (int i = 0; i < rows; ++i) {
    const std::string name = "Account " + std::to_string(i);
    data.AppendWhole(i + 1);
    data.AppendText(name);
    data.Append(Variant(i * 0.25));
    data.EndRow();
    *data_bytes += 4 + name.size() + 8;
  }
  data.ShrinkToFit();
  return data;
}

TEST(RecordsetRows, ALoadedListTakesLessThanTwiceItsData) {
  size_t data_bytes = 0;
  const RecordsetData data = Ledger(20000, &data_bytes);
  EXPECT_LE(data.MemoryUse(), 2 * data_bytes);
  EXPECT_EQ(CStr(data.Value(12345, 1)), "Account 12345");
  EXPECT_EQ(data.RowCount(), 20000);
}

// Rows 1..count of one field, appended as readers reach them; fails at row
// `fail_at` (0: never).
class CountingSource : public RecordsetData::RowSource {
 public:
  CountingSource(int count, int fail_at, int* appended) : count_(count), fail_at_(fail_at), appended_(appended) {}
  bool AppendNext(RecordsetData& data) override {
    if (next_ > count_) return false;
    if (next_ == fail_at_) {
      data.AppendWhole(next_);  // half a row, which must not count
      throw std::runtime_error("the store went away");
    }
    data.AppendWhole(next_++);
    data.AppendText(std::string(100, 'x'));
    data.EndRow();
    ++*appended_;
    return true;
  }

 private:
  int count_;
  int fail_at_;
  int next_ = 1;
  int* appended_;
};

RecordsetPtr FromSource(int count, int fail_at, int* appended) {
  auto data = std::make_shared<RecordsetData>(std::vector<std::string>{"N", "Text"});
  data->SetSource(std::make_unique<CountingSource>(count, fail_at, appended));
  return Recordset::New(std::move(data));
}

TEST(RecordsetRows, RowsAreReadFromTheSourceAsTheCursorReachesThem) {
  int appended = 0;
  RecordsetPtr rs = FromSource(1000, 0, &appended);
  EXPECT_FALSE(rs->Eof());
  EXPECT_EQ(appended, 1);
  rs->MoveNext();
  EXPECT_EQ(CLng(rs->Field("N")), 2);
  EXPECT_EQ(appended, 2);
  rs->Find("N = 10");
  EXPECT_EQ(appended, 10);
  EXPECT_EQ(rs->RecordCount(), 1000);  // reads the rest
  rs->MoveLast();
  EXPECT_EQ(CLng(rs->Field("N")), 1000);
  rs->MoveFirst();
  EXPECT_EQ(CLng(rs->Field("N")), 1);
}

TEST(RecordsetRows, ASourceThatFailsFailsEveryReadPastItsLastRow) {
  int appended = 0;
  RecordsetPtr rs = FromSource(10, 4, &appended);
  rs->MoveNext();
  rs->MoveNext();
  EXPECT_EQ(CLng(rs->Field("N")), 3);
  rs->MoveNext();
  EXPECT_THROW(rs->Eof(), std::runtime_error);  // is there a row 4?
  EXPECT_THROW(rs->Eof(), std::runtime_error);
  EXPECT_THROW(rs->RecordCount(), std::runtime_error);
  rs->MoveFirst();
  EXPECT_EQ(CLng(rs->Field("N")), 1);  // the rows read before stay
  EXPECT_EQ(appended, 3);
}

TEST(RecordsetRows, AForwardOnlyWalkHoldsOneRowAtATime) {
  int appended = 0;
  RecordsetPtr rs = FromSource(100000, 0, &appended);
  rs->MakeForwardOnly();
  int64_t sum = 0;
  size_t most = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    sum += CLng(rs->Field("N"));
    most = std::max(most, rs->data().MemoryUse());
  }
  EXPECT_EQ(sum, int64_t{100000} * 100001 / 2);
  EXPECT_LT(most, 64 * 1024u);  // 100,000 rows of 100-odd bytes went through

  RecordsetPtr searched = FromSource(100000, 0, &appended);
  searched->MakeForwardOnly();
  searched->Find("N = 99999");
  EXPECT_EQ(CLng(searched->Field("N")), 99999);
  EXPECT_LT(searched->data().MemoryUse(), 64 * 1024u);  // the rows Find passed went too
}

TEST(RecordsetRows, AForwardOnlyRecordsetRefusesToGoBack) {
  int appended = 0;
  RecordsetPtr rs = FromSource(5, 0, &appended);
  RecordsetPtr clone = rs->Clone();
  EXPECT_EQ(ErrorOf([&] { rs->MakeForwardOnly(); }), kNotAllowed);  // the clone could go back
  clone.reset();
  rs->MakeForwardOnly();
  rs->MoveFirst();  // still on the first row
  rs->MoveNext();
  rs->Find("N = 4");
  EXPECT_EQ(CLng(rs->Field("N")), 4);
  for (const auto& refused : std::vector<std::function<void()>>{
           [&] { rs->MoveFirst(); }, [&] { rs->MovePrevious(); }, [&] { rs->MoveLast(); },
           [&] { rs->Clone(); }, [&] { rs->RecordCount(); }, [&] { rs->Find("N = 1", 0, false); },
           [&] { rs->Find("N = 1", -1); }}) {
    EXPECT_EQ(ErrorOf(refused), kNotAllowed);
  }
  EXPECT_EQ(CLng(rs->Field("N")), 4);  // a refused move leaves the cursor
  rs->MoveNext();
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
}

}  // namespace
}  // namespace qxcgl
