// Record helpers: rows to dictionaries, deep copies of record trees, and
// insertion into a list of records.
#include "core/record_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qxcgl/convert.h"
#include "support/test_util.h"

namespace qxcgl {
namespace {

using testing::ErrorOf;

// Three rows in which the second has a Null name, used to check that Null survives conversion.
RecordsetPtr Accounts() {
  return Recordset::New({"FAccountID", "FNumber", "FName"}, {{Variant(int32_t{1}), Variant("1001"), Variant("Cash")},
                                                             {Variant(int32_t{2}), Variant("1002"), Variant::Null()},
                                                             {Variant(int32_t{3}), Variant("1003"), Variant("Bank")}});
}

// Keys in the dictionary's own order, read through the one-based KeyAt.
std::vector<std::string> Keys(const Dictionary& d) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= d.Count(); ++i) out.push_back(d.KeyAt(i));
  return out;
}

TEST(RowToDictionary, OneKeyPerFieldOfTheCurrentRowWithoutMoving) {
  auto rs = Accounts();
  // One MoveNext makes the second row current.
  rs->MoveNext();
  DictionaryPtr row = RowToDictionary(*rs);
  EXPECT_EQ(Keys(*row), (std::vector<std::string>{"FAccountID", "FNumber", "FName"}));
  EXPECT_EQ(row->Item("FAccountID"), Variant(int32_t{2}));
  EXPECT_TRUE(row->Item("FName").IsNull());
  // Conversion reads the current row only and leaves the cursor where it was.
  EXPECT_EQ(rs->Field("FAccountID"), Variant(int32_t{2})) << "the recordset stays on its row";

  // MoveLast followed by MoveNext leaves the recordset at end of file, with no current row, so
  // RowToDictionary raises kNoCurrentRecord.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(ErrorOf([&] { RowToDictionary(*rs); }), err::kNoCurrentRecord);
}

TEST(RowReader, ReadsEachRowAsRowToDictionaryIntoItsOwnDictionary) {
  auto rs = Accounts();
  // The reader is built once from the recordset and then read at each row; every read must match
  // RowToDictionary in keys, values and modified mark.
  const RowReader reader(*rs);
  std::vector<DictionaryPtr> read;
  for (; !rs->Eof(); rs->MoveNext()) {
    DictionaryPtr row = reader.Read(*rs);
    DictionaryPtr expected = RowToDictionary(*rs);
    EXPECT_EQ(Keys(*row), Keys(*expected));
    for (const std::string& key : Keys(*expected)) EXPECT_EQ(row->Item(key), expected->Item(key)) << key;
    EXPECT_EQ(row->Modified(), expected->Modified());
    read.push_back(row);
  }
  ASSERT_EQ(read.size(), 3u);
  // Each Read returns a dictionary of its own, so reading later rows leaves earlier results
  // intact.
  EXPECT_EQ(read[0]->Item("FName"), Variant("Cash")) << "a later row does not reach an earlier dictionary";
  EXPECT_TRUE(read[1]->Item("FName").IsNull());
}

TEST(RecordsetToVector, FromTheCurrentRowToEndOfFile) {
  auto rs = Accounts();
  // Starting from the second row, only rows 2 and 3 are collected and the recordset is left at end
  // of file; a second call from there gives an empty list.
  rs->MoveNext();
  VectorPtr rows = RecordsetToVector(*rs);
  EXPECT_TRUE(rs->Eof());
  ASSERT_EQ(rows->Count(), 2);
  EXPECT_EQ(rows->LowerBound(), Vector::New()->LowerBound()) << "the lower bound is left at its default";
  EXPECT_EQ(ObjectAs<Dictionary>(rows->Item(rows->LowerBound()))->Item("FNumber"), Variant("1002"));
  EXPECT_EQ(ObjectAs<Dictionary>(rows->Item(rows->UpperBound()))->Item("FNumber"), Variant("1003"));
  EXPECT_EQ(RecordsetToVector(*rs)->Count(), 0);
}

// An object that is neither a Dictionary nor a Vector: copies itself through
// its own Clone method.
class Note : public Object {
 public:
  // Clone returns a new Note with the same text, and the deep copy is expected to call it.
  explicit Note(std::string text) : text(std::move(text)) {}
  std::string text;
  const TypeInfo* type_info() const override {
    static const TypeInfo info = TypeBuilder("Note", false, false)
                                     .Method("Clone", VT::Object,
                                             [](Object& o, Params&) {
                                               return Variant(std::make_shared<Note>(static_cast<Note&>(o).text));
                                             })
                                     .Build();
    return &info;
  }
};

// Has no members at all, so there is no Clone for a deep copy to find.
class Opaque : public Object {
 public:
  const TypeInfo* type_info() const override {
    static const TypeInfo info = TypeBuilder("Opaque", false, false).Build();
    return &info;
  }
};

// A voucher-like tree: header values, a nested dictionary, a Nothing, a
// cloneable object, and lines (lower bound 1) with details and a nested list.
class DeepCopy : public ::testing::Test {
 protected:
  // Entries holds a line dictionary at 1, a Long at 2 and a nested list at 3; the line's details
  // hold a dictionary and a Nothing, and the source is marked modified.
  void SetUp() override {
    source_->Put("FVoucherID", Variant(int32_t{7}));
    source_->Put("FDate", Variant(MakeDate(2005, 3, 1)));
    source_->Put("_Header", Variant(header_));
    source_->Put("_Nothing", Variant::Nothing());
    source_->Put("_Note", Variant(note_));
    source_->Put("_Entries", Variant(entries_));
    header_->Put("FName", Variant("h"));
    line_->Put("FAmount", Variant(Currency{150000}));
    line_->Put("_Details", Variant(details_));
    details_->Add(Variant(detail_));
    details_->Add(Variant::Nothing());
    entries_->Add(Variant(line_));
    entries_->Add(Variant(int32_t{42}));
    entries_->Add(Variant(inner_list_));
    inner_list_->Add(Variant(Dictionary::New()));
    source_->SetModified(true);
  }

  // Every Dictionary and Vector reachable from v.
  static void Collect(const Variant& v, std::vector<const Object*>& out) {
    if (auto d = ObjectAs<Dictionary>(v)) {
      out.push_back(d.get());
      for (int32_t i = 1; i <= d->Count(); ++i) Collect(d->Item(d->KeyAt(i)), out);
    } else if (auto vec = ObjectAs<Vector>(v)) {
      out.push_back(vec.get());
      for (int32_t i = vec->LowerBound(); i <= vec->UpperBound(); ++i) Collect(vec->Item(i), out);
    }
  }

  DictionaryPtr source_ = Dictionary::New();
  DictionaryPtr header_ = Dictionary::New();
  DictionaryPtr line_ = Dictionary::New();
  DictionaryPtr detail_ = Dictionary::New();
  VectorPtr entries_ = Vector::New(1);
  VectorPtr details_ = Vector::New(1);
  VectorPtr inner_list_ = Vector::New(1);
  std::shared_ptr<Note> note_ = std::make_shared<Note>("memo");
};

TEST_F(DeepCopy, SharesNoDictionaryOrVectorWithTheSource) {
  DictionaryPtr copy = DeepCopyDictionary(source_);
  std::vector<const Object*> from, to;
  Collect(Variant(source_), from);
  Collect(Variant(copy), to);
  ASSERT_EQ(from.size(), to.size());
  // Equal counts with no pointer in common mean every container was copied rather than shared.
  for (const Object* o : to) EXPECT_EQ(std::find(from.begin(), from.end(), o), from.end());

  // The copy carries no modified mark, nested lines included, while the source keeps its own.
  EXPECT_FALSE(copy->Modified());
  EXPECT_TRUE(source_->Modified()) << "the source keeps its mark";
  EXPECT_EQ(Keys(*copy), Keys(*source_));
  EXPECT_EQ(copy->Item("FVoucherID"), Variant(int32_t{7}));
  EXPECT_EQ(copy->Item("FDate"), source_->Item("FDate"));
  // Scalars and Nothing are carried over as they are, while the Note is replaced by what its Clone
  // returns.
  EXPECT_TRUE(copy->Item("_Nothing").IsNothing());

  auto note = ObjectAs<Note>(copy->Item("_Note"));
  ASSERT_TRUE(note);
  EXPECT_NE(note, note_);
  EXPECT_EQ(note->text, "memo");

  auto entries = ObjectAs<Vector>(copy->Item("_Entries"));
  // Copied lists keep their lower bound.
  EXPECT_EQ(entries->LowerBound(), 1);
  EXPECT_EQ(entries->Item(2), Variant(int32_t{42}));
  auto line = ObjectAs<Dictionary>(entries->Item(1));
  EXPECT_EQ(line->Item("FAmount"), Variant(Currency{150000}));
  EXPECT_FALSE(line->Modified());
  auto details = ObjectAs<Vector>(line->Item("_Details"));
  EXPECT_TRUE(details->Item(2).IsNothing());
}

TEST_F(DeepCopy, WritesToTheCopyNeverReachTheSource) {
  DictionaryPtr copy = DeepCopyDictionary(source_);
  auto line = ObjectAs<Dictionary>(ObjectAs<Vector>(copy->Item("_Entries"))->Item(1));
  // A new value and an appended detail in the copy leave the source's line amount and its two
  // details untouched.
  line->SetItem("FAmount", Variant(Currency{0}));
  ObjectAs<Vector>(line->Item("_Details"))->Add(Variant(int32_t{1}));
  EXPECT_EQ(line_->Item("FAmount"), Variant(Currency{150000}));
  EXPECT_EQ(details_->Count(), 2);
}

TEST(DeepCopyEdges, NothingAndObjectsWithoutClone) {
  // A null dictionary copies to null; an object without a Clone method makes the copy raise
  // kNoSuchMember.
  EXPECT_EQ(DeepCopyDictionary(nullptr), nullptr);
  auto dict = Dictionary::New();
  dict->Put("_Other", Variant(std::make_shared<Opaque>()));
  EXPECT_EQ(ErrorOf([&] { DeepCopyDictionary(dict); }), err::kNoSuchMember);

  // Lower bound 5 survives the copy, and the item stays at position 5.
  auto vec = Vector::New(5);
  vec->Add(Variant("a"));
  VectorPtr copy = DeepCopyVector(*vec);
  EXPECT_EQ(copy->LowerBound(), 5);
  EXPECT_EQ(copy->Item(5), Variant("a"));
}

TEST(InsertIntoVector, AppendsACopyOfTheLastItemThenMovesItemsUp) {
  // A position outside the grown list fails only at the last step: the
  // appended copy stays, and so do the moves made below the lower bound.
  struct Case {
    int32_t position;
    std::vector<std::string> expected;
    int32_t error;
  };
  // For position 2 on a, b, c the last item is appended (a, b, c, c), the items from 3 onward move
  // up one (a, b, b, c), and x lands at 2. For position 5 the grown list ends at 4, so the last
  // store fails and a, b, c, c remains; for 0 the moves reach a, a, b, c before the step at 0
  // fails.
  const Case cases[] = {
      {1, {"x", "a", "b", "c"}, 0},
      {2, {"a", "x", "b", "c"}, 0},
      {3, {"a", "b", "x", "c"}, 0},
      {4, {"a", "b", "c", "x"}, 0},
      {5, {"a", "b", "c", "c"}, err::kSubscript},
      {0, {"a", "a", "b", "c"}, err::kSubscript},
  };
  auto texts = [](const Vector& v) {
    std::vector<std::string> out;
    for (int32_t i = v.LowerBound(); i <= v.UpperBound(); ++i) out.push_back(CStr(v.Item(i)));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    auto v = Vector::New(1);
    for (const char* s : {"a", "b", "c"}) v->Add(Variant(s));
    EXPECT_EQ(ErrorOf([&] { InsertIntoVector(*v, c.position, Variant("x")); }), c.error);
    EXPECT_EQ(texts(*v), c.expected);
  }

  // An empty list raises kSubscript and gains no item.
  auto empty = Vector::New(1);
  EXPECT_EQ(ErrorOf([&] { InsertIntoVector(*empty, 1, Variant("x")); }), err::kSubscript)
      << "an empty list has no last item to copy";
  EXPECT_EQ(empty->Count(), 0);
}

}  // namespace
}  // namespace qxcgl
