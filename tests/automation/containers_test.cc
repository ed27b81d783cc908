// Recordset, Dictionary, Vector and enumerators of the automation layer.
#include <gtest/gtest.h>

#include <limits>

#include "support/test_util.h"

#include "qxcgl/convert.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"
#include "qxcgl/vector.h"

namespace qxcgl {
namespace {

using testing::ErrorOf;

// Three rows with two of them in group 5. The second name holds an apostrophe, so a Find criterion
// must double the quote to match it.
RecordsetPtr Units() {
  return Recordset::New({"FUnitID", "FName", "FUnitGroupID"}, {{Variant(1), Variant("kg"), Variant(5)},
                                                              {Variant(2), Variant("O'Brien"), Variant(5)},
                                                              {Variant(3), Variant("box"), Variant(7)}});
}

// A clone gets its own cursor, starting at the first row no matter where the source's cursor
// stands.
TEST(Recordset, CursorAndClone) {
  RecordsetPtr rs = Units();
  EXPECT_FALSE(rs->Bof());
  EXPECT_EQ(rs->RecordCount(), 3);
  rs->MoveNext();
  RecordsetPtr copy = rs->Clone();
  // The field name is matched without regard to case: "funitid" finds FUnitID.
  EXPECT_EQ(CLng(copy->Field("funitid")), 1);  // own cursor on the first row
  EXPECT_EQ(CLng(rs->Field("FUnitID")), 2);
  copy->Close();
  EXPECT_EQ(CStr(rs->Field("FName")), "O'Brien");  // closing the clone leaves the source open
  rs->MoveNext();
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
}

TEST(Recordset, Errors) {
  RecordsetPtr empty = Recordset::New({"F"}, {});
  // An empty recordset is at BOF and EOF at once, so there is no current row to read.
  EXPECT_TRUE(empty->Bof() && empty->Eof());
  RecordsetPtr closed = Units();
  closed->Close();
  EXPECT_EQ(ErrorOf([&] { empty->MoveNext(); }), err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty->Field("F"); }), err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { Units()->Field("Nope"); }), err::kItemNotFound);
  // A closed recordset raises kObjectClosed even for status queries, which is different from an
  // open but empty one.
  EXPECT_EQ(ErrorOf([&] { closed->Eof(); }), err::kObjectClosed);
  EXPECT_EQ(ErrorOf([&] { closed->RecordCount(); }), err::kObjectClosed);
}

// Each case starts from a fresh recordset on the first row, so it finds the first match from the
// top. LIKE uses * as its wildcard, and '' inside quotes stands for a single quote.
TEST(Recordset, Find) {
  struct Case {
    const char* criterion;
    int row;  // 1-based row found, 0 for EOF
  } cases[] = {
      {"FUnitGroupID = 5", 1}, {"FUnitGroupID = 7", 3},     {"FName = 'O''Brien'", 2},
      {"FName LIKE 'bo*'", 3}, {"FName LIKE '*g'", 1},      {"FName LIKE '*Bri*'", 2},
      {"FUnitID > 1", 2},      {"FUnitGroupID <> 5", 3},   {"FName = 'none'", 0},
  };
  for (const Case& c : cases) {
    RecordsetPtr rs = Units();
    rs->Find(c.criterion);
    if (c.row == 0) {
      EXPECT_TRUE(rs->Eof()) << c.criterion;
    } else {
      ASSERT_FALSE(rs->Eof()) << c.criterion;
      EXPECT_EQ(CLng(rs->Field("FUnitID")), c.row) << c.criterion;
    }
  }
}

// Any malformed criterion raises the same number: an unclosed quote, trailing letters after a
// number, a LIKE pattern that is not text, or a # literal that is unclosed, badly separated or
// names a day past the month's end. An unknown field raises kItemNotFound instead.
TEST(Recordset, FindRefusesMalformedCriteria) {
  constexpr int32_t kMalformed = 3001;
  const struct {
    const char* criterion;
    int32_t error;
  } cases[] = {
      {"FName = 'open", kMalformed},
      {"FUnitID = 1x", kMalformed},
      {"FUnitID = #2026*02-01#", kMalformed},  // a date literal that is no date
      {"FUnitID = #2026-02-30#", kMalformed},
      {"FUnitID = #2026-02-01", kMalformed},
      {"FName LIKE 3", kMalformed},
      {"Nope = 1", err::kItemNotFound},
  };
  for (const auto& c : cases) {
    RecordsetPtr rs = Units();
    EXPECT_EQ(ErrorOf([&] { rs->Find(c.criterion); }), c.error) << c.criterion;
  }
}

TEST(Recordset, LateBoundFields) {
  Variant rs(Units());
  // Fields with a name yields a field object, whose Value holds the data of the current row.
  EXPECT_EQ(CStr(GetProp(GetProp(rs, "Fields", {"FName"}), "Value")), "kg");
  EXPECT_EQ(CStr(CallDefault(rs, {"FName"})), "kg");  // rs("FName") through Fields and Field
  Call(rs, "MoveNext");
  EXPECT_EQ(CLng(GetProp(rs, "RecordCount")), 3);
  EXPECT_FALSE(CBool(GetProp(rs, "EOF")));
}

TEST(Dictionary, OperationsAndModifiedMark) {
  DictionaryPtr d = Dictionary::New();
  d->SetItem("FName", Variant("a"));
  d->SetItem("FNumber", Variant("1001"));
  EXPECT_TRUE(d->Modified());
  d->AcceptChanges();
  d->SetItem("FName", Variant("b"));  // replacing keeps the position
  EXPECT_EQ(d->KeyAt(1), "FName");
  EXPECT_TRUE(d->Modified());
  d->AcceptChanges();
  // Removing a key that is absent still sets Modified.
  d->Remove("Absent");
  EXPECT_TRUE(d->Modified());
  d->Remove("FName");
  EXPECT_EQ(d->Count(), 1);
  EXPECT_EQ(d->KeyAt(1), "FNumber");
  EXPECT_EQ(d->ItemOr("Absent", Variant(7)), Variant(7));
  // KeyAt is 1-based; after the removal only position 1 exists, so position 2 raises kSubscript.
  EXPECT_EQ(ErrorOf([&] { d->KeyAt(2); }), err::kSubscript);

  Variant found;
  Variant obj(d);
  // Lookup returns whether the key exists and writes its value into found through the ByRef
  // argument.
  EXPECT_TRUE(CBool(Call(obj, "Lookup", {"FNumber", ByRef(found)})));
  EXPECT_EQ(found, Variant("1001"));
  LetProp(obj, "Item", Variant(5), {"FLevel"});
  EXPECT_EQ(CLng(CallDefault(obj, {"FLevel"})), 5);
  EXPECT_EQ(CLng(Call(obj, "GetValue", {"FLevel"})), 5);
}

TEST(Dictionary, CloneIsShallow) {
  DictionaryPtr inner = Dictionary::New();
  DictionaryPtr d = Dictionary::New();
  d->SetObject("_Child", inner);
  d->SetItem("FNumber", Variant("1001"));
  // The clone holds the same child object, the same pointer as inner, not a copy of it.
  DictionaryPtr c = d->Clone();
  EXPECT_EQ(c->Item("_Child").AsObject(), inner);
  // Clones share keys and values until one of them is written.
  c->SetItem("FName", Variant("x"));
  EXPECT_FALSE(d->Lookup("FName"));
  d->SetItem("FNumber", Variant("2001"));
  EXPECT_EQ(c->Item("FNumber"), Variant("1001"));
  c->Remove("_Child");
  EXPECT_TRUE(d->Lookup("_Child"));
  EXPECT_EQ(d->KeyAt(2), "FNumber");
  EXPECT_EQ(c->KeyAt(1), "FNumber");
  // PutAt writes by 1-based position; position 1 is FNumber after _Child was removed from c.
  c->PutAt(1, Variant("3001"));
  EXPECT_EQ(d->Item("FNumber"), Variant("2001"));
  DictionaryPtr e = d->Clone();
  d->SetModified(false);
  // PutAll assigns one value per key, in key order: _Child, then FNumber. The Modified flag,
  // cleared just before, stays false, so PutAll does not mark changes.
  d->PutAll({Variant(), Variant("4001")});
  EXPECT_EQ(d->Item("FNumber"), Variant("4001"));
  EXPECT_EQ(e->Item("FNumber"), Variant("2001"));
  EXPECT_FALSE(d->Modified());
  // A list whose length differs from Count raises kInvalidCall and writes nothing, as the next
  // check shows.
  EXPECT_EQ(ErrorOf([&] { d->PutAll({Variant()}); }), err::kInvalidCall);
  EXPECT_EQ(d->Item("FNumber"), Variant("4001"));
}

TEST(Vector, BoundsInsertRemove) {
  VectorPtr v = Vector::New();
  // Add returns the index of the new element, which counts from this lower bound.
  v->SetLowerBound(1);
  EXPECT_EQ(v->Add(Variant("a")), 1);
  EXPECT_EQ(v->Add(Variant("c")), 2);
  v->Insert(2, Variant("b"));
  EXPECT_EQ(v->UpperBound(), 3);
  EXPECT_EQ(CStr(v->Item(2)), "b");
  // Remove takes a start index and a count: it drops "a" and "b" and leaves "c" at index 1. With
  // one element left, the same call runs past the end and raises kSubscript.
  v->Remove(1, 2);
  EXPECT_EQ(CStr(v->Item(1)), "c");
  EXPECT_EQ(ErrorOf([&] { v->Item(0); }), err::kSubscript);
  EXPECT_EQ(ErrorOf([&] { v->Remove(1, 2); }), err::kSubscript);
}

TEST(Vector, BoundsStayWithinTheLongRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

  // Starting at kMax, the empty vector's upper bound is kMax - 1. The first Add lands on kMax, and
  // there is no room for a second.
  VectorPtr top = Vector::New(kMax);
  EXPECT_EQ(top->UpperBound(), kMax - 1);
  EXPECT_EQ(top->Add(Variant("a")), kMax);
  EXPECT_EQ(top->UpperBound(), kMax);
  EXPECT_EQ(ErrorOf([&] { top->Add(Variant("b")); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([&] { top->Insert(kMax, Variant("b")); }), err::kOverflow);
  EXPECT_EQ(top->Count(), 1) << "a refused growth changes nothing";

  VectorPtr two = Vector::New(1);
  two->Add(Variant("a"));
  two->Add(Variant("b"));
  // Moving two elements to start at kMax would need an upper bound of kMax + 1, so the call raises
  // and the bound stays at 1. kMax - 1 fits exactly.
  EXPECT_EQ(ErrorOf([&] { two->SetLowerBound(kMax); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([&] { LetProp(Variant(two), "LowerBound", Variant(kMax)); }), err::kOverflow);
  EXPECT_EQ(two->LowerBound(), 1);
  two->SetLowerBound(kMax - 1);
  EXPECT_EQ(two->UpperBound(), kMax);

  // An empty vector at kMin would need an upper bound of kMin - 1, which is below the Long range,
  // so creating it overflows.
  EXPECT_EQ(ErrorOf([&] { Vector::New(kMin); }), err::kOverflow) << "an empty vector's upper bound lies below it";
  VectorPtr bottom = Vector::New(kMin + 1);
  EXPECT_EQ(bottom->UpperBound(), kMin);
  bottom->Add(Variant("a"));
  EXPECT_EQ(CStr(bottom->Item(kMin + 1)), "a");
}

// Yields 1 to n in turn. Once exhausted, Next and Skip touch neither argument, so the values the
// enumerator passed in decide what it reports.
class CountWalker : public IWalkVariant {
 public:
  explicit CountWalker(int n) : n_(n) {}
  void Next(Variant& next, bool& more) override {
    if (i_ >= n_) return;
    next = Variant(++i_);
    more = true;
  }
  void Skip(bool& more) override {
    if (i_ < n_) ++i_, more = true;
  }
  void Reset() override { i_ = 0; }

 private:
  int n_, i_ = 0;
};

TEST(Enumerator, WalksSkipsAndResets) {
  auto e = std::static_pointer_cast<Enumerator>(MakeEnumerator(std::make_shared<CountWalker>(3)));
  Variant v;
  // Skip consumes 1, so the next two Next calls give 2 and 3, and the third reports the end.
  EXPECT_TRUE(e->Skip());
  EXPECT_TRUE(e->Next(v));
  EXPECT_EQ(v, Variant(2));
  EXPECT_TRUE(e->Next(v));
  EXPECT_FALSE(e->Next(v));
  EXPECT_EQ(v, Variant(3));  // an exhausted walker leaves the element alone
  e->Reset();
  EXPECT_TRUE(e->Next(v));
  EXPECT_EQ(v, Variant(1));
  // A Null value is replaced by the default, while any other value is returned as it is.
  EXPECT_EQ(ValueOrDefault(Variant::Null(), Variant(4)), Variant(4));
  EXPECT_EQ(ValueOrDefault(Variant("x"), Variant(4)), Variant("x"));
}

}  // namespace
}  // namespace qxcgl
