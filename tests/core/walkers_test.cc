// Walkers behind the enumerators: over a recordset (a private clone), over a
// vector of records (filling empty slots), and over the keys of a bag.
#include "core/walkers.h"

#include <gtest/gtest.h>

#include "drain.h"
#include "qxcgl/convert.h"
#include "support/test_util.h"

namespace qxcgl {
namespace {

using testing::Drain;
using testing::ErrorOf;

// A bare object whose type info is null; it is only passed along as context and compared by
// pointer.
class Context : public Object {
 public:
  const TypeInfo* type_info() const override { return nullptr; }
};

// Stands in for an entity built over a row: remembers the row and context.
struct Built {
  std::vector<std::string> numbers;
  std::vector<ObjectPtr> contexts;
};

// Records each row's FNumber and the context it received, then returns the row dictionary itself
// so that Numbers can read it back.
RowElementFactory RecordingFactory(Built& built) {
  return [&built](DictionaryPtr row, const ObjectPtr& context) {
    built.numbers.push_back(CStr(row->Item("FNumber")));
    built.contexts.push_back(context);
    return Variant(row);
  };
}

std::vector<std::string> Numbers(const std::vector<Variant>& rows) {
  std::vector<std::string> out;
  for (const Variant& r : rows) out.push_back(CStr(ObjectAs<Dictionary>(r)->Item("FNumber")));
  return out;
}

// Rows get ids 1 to rows and numbers "100" followed by the id, so three rows are "1001" to "1003".
RecordsetPtr Accounts(int rows) {
  std::vector<std::vector<Variant>> data;
  for (int i = 1; i <= rows; ++i) data.push_back({Variant(int32_t{i}), Variant("100" + std::to_string(i))});
  return Recordset::New({"FAccountID", "FNumber"}, std::move(data));
}

TEST(RecordsetWalker, BuildsOneElementPerRowWithTheContext) {
  Built built;
  auto xa = std::make_shared<Context>();
  // Every row is built with the same context object that was handed to EnumerateRows.
  ObjectPtr e = EnumerateRows(*Accounts(3), xa, RecordingFactory(built));
  EXPECT_EQ(Numbers(Drain(e)), (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_EQ(built.contexts, (std::vector<ObjectPtr>(3, xa)));
  EXPECT_TRUE(Drain(e).empty()) << "an exhausted walker yields nothing and raises nothing";

  auto en = std::dynamic_pointer_cast<Enumerator>(e);
  // After Reset the walk starts over; Skip passes the first row without calling the factory, so
  // three builds, a skip and two builds make five calls in all, and Skip at the end returns false.
  en->Reset();
  EXPECT_TRUE(en->Skip());
  EXPECT_EQ(Numbers(Drain(e)), (std::vector<std::string>{"1002", "1003"}));
  EXPECT_FALSE(en->Skip());
  EXPECT_EQ(built.numbers.size(), 5u) << "Skip builds no element";
}

TEST(RecordsetWalker, EmptyRecordsetYieldsNothingEvenAfterReset) {
  Built built;
  // A null context is accepted, and an empty recordset never calls the factory, not even after
  // Reset.
  ObjectPtr e = EnumerateRows(*Accounts(0), nullptr, RecordingFactory(built));
  EXPECT_TRUE(Drain(e).empty());
  std::dynamic_pointer_cast<Enumerator>(e)->Reset();
  EXPECT_TRUE(Drain(e).empty());
  EXPECT_TRUE(built.numbers.empty());
}

TEST(RecordsetWalker, WorksOnItsOwnCloneOfTheCollectionsRecordset) {
  Built built;
  RecordsetPtr collection_rs = Accounts(3);
  collection_rs->MoveNext();  // the collection's GetNext has moved on
  ObjectPtr e = EnumerateRows(*collection_rs, nullptr, RecordingFactory(built));
  auto en = std::dynamic_pointer_cast<Enumerator>(e);

  Variant first;
  // The walk starts at the first row although the collection stands on the second, and it does not
  // move the collection, which one more MoveNext puts on the third row.
  ASSERT_TRUE(en->Next(first));
  EXPECT_EQ(Numbers({first}), std::vector<std::string>{"1001"}) << "the walk starts at the first row";
  collection_rs->MoveNext();
  EXPECT_EQ(collection_rs->Field("FNumber"), Variant("1003")) << "walking did not move the collection";

  // Closing the collection's recordset does not stop the walker, which carries on from its own
  // position.
  collection_rs->Close();  // a Refresh of the collection closes its recordset
  EXPECT_EQ(Numbers(Drain(e)), (std::vector<std::string>{"1002", "1003"}));
}

TEST(RecordsetWalker, ElementErrorsReachTheCaller) {
  // An error raised by the factory is not caught by the walker and reaches whoever drains it.
  ObjectPtr e = EnumerateRows(*Accounts(2), nullptr, [](DictionaryPtr, const ObjectPtr&) -> Variant {
    Raise(err::kObjectNotSet);
  });
  EXPECT_EQ(ErrorOf([&] { Drain(e); }), err::kObjectNotSet);
}

// Elements built as the line objects of a voucher are: a bag sharing the
// item dictionary and reporting to the flag handed over.
Variant LineOver(DictionaryPtr item, ChangeFlagPtr flag) {
  auto bag = Properties::New();
  bag->Init(item, true, std::move(flag), false);
  return Variant(bag);
}

class VectorWalkerTest : public ::testing::Test {
 protected:
  // Slot 1 holds a line dictionary, while slots 2 and 3 hold Nothing for the walker to fill.
  void SetUp() override {
    first_->Put("FAmount", Variant(int32_t{10}));
    lines_->Add(Variant(first_));
    lines_->Add(Variant::Nothing());
    lines_->Add(Variant::Nothing());
  }
  // By default each element gets its own positional child of flag_, the child at its slot number.
  std::vector<PropertiesPtr> Walk(ItemFlag which = ItemFlag::kPositionalChild) {
    std::vector<PropertiesPtr> out;
    for (const Variant& v : Drain(EnumerateItems(lines_, flag_, LineOver, which))) out.push_back(ObjectAs<Properties>(v));
    return out;
  }
  DictionaryPtr first_ = Dictionary::New();
  VectorPtr lines_ = Vector::New(1);
  ChangeFlagPtr flag_ = ChangeFlag::New();
};

TEST_F(VectorWalkerTest, FillsNothingSlotsWithDictionariesThatStay) {
  std::vector<PropertiesPtr> lines = Walk();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->get_Dictionary(), first_);
  for (int32_t i : {2, 3}) {
    // Each Nothing slot is replaced in the vector itself by a new empty dictionary that the
    // element shares, so a later walk finds the same dictionary.
    auto stored = ObjectAs<Dictionary>(lines_->Item(i));
    ASSERT_TRUE(stored) << "slot " << i << " now holds a dictionary";
    EXPECT_EQ(stored->Count(), 0);
    EXPECT_EQ(lines[static_cast<size_t>(i - 1)]->get_Dictionary(), stored);
  }
  EXPECT_EQ(Walk()[1]->get_Dictionary(), lines[1]->get_Dictionary()) << "a second walk finds the same dictionary";
  EXPECT_FALSE(flag_->get_Modified()) << "filling a slot is not a change";
}

TEST_F(VectorWalkerTest, EachElementReportsToThePositionalChildFlag) {
  std::vector<PropertiesPtr> lines = Walk();
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i]->get_ChangeFlag(), flag_->get_Item(Variant(static_cast<int32_t>(i + 1))));
  // A write through the second line marks flag_ as modified through its child, while flag_'s own
  // private mark stays clear.
  lines[1]->SetValue("FAmount", Variant(int32_t{5}));
  EXPECT_TRUE(flag_->get_Modified());
  EXPECT_FALSE(flag_->get_PrivateModified());
}

TEST_F(VectorWalkerTest, SharedFlagModeHandsTheCollectionsOwnFlag) {
  // Shared mode hands flag_ itself to every element and creates no child flags.
  for (const PropertiesPtr& line : Walk(ItemFlag::kShared)) EXPECT_EQ(line->get_ChangeFlag(), flag_);
  EXPECT_EQ(flag_->ChildCount(), 0);
}

TEST_F(VectorWalkerTest, ResetAndSkipAndForeignItems) {
  ObjectPtr e = EnumerateItems(lines_, flag_, LineOver);
  auto en = std::dynamic_pointer_cast<Enumerator>(e);
  // Skip and Reset behave as in the recordset walker: Skip passes one slot, returns false at the
  // end, and Reset starts over; an empty vector yields nothing.
  EXPECT_TRUE(en->Skip());
  EXPECT_EQ(Drain(e).size(), 2u);
  EXPECT_FALSE(en->Skip());
  en->Reset();
  EXPECT_EQ(Drain(e).size(), 3u);

  EXPECT_TRUE(Drain(EnumerateItems(Vector::New(1), flag_, LineOver)).empty());
}

TEST_F(VectorWalkerTest, OnlyNothingIsReplacedOtherItemsRaise) {
  // Only Nothing is replaced: Empty, Null, numbers and text raise kObjectRequired, an object that
  // is not a Dictionary raises kTypeMismatch, and the slot is left as it was.
  const struct {
    Variant item;
    int32_t error;
  } cases[] = {
      {Variant(), err::kObjectRequired},
      {Variant::Null(), err::kObjectRequired},
      {Variant(int32_t{0}), err::kObjectRequired},
      {Variant(""), err::kObjectRequired},
      {Variant(Vector::New()), err::kTypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.item));
    auto items = Vector::New(1);
    items->Add(c.item);
    EXPECT_EQ(ErrorOf([&] { Drain(EnumerateItems(items, flag_, LineOver)); }), c.error);
    EXPECT_EQ(items->Item(1), c.item) << "the item stays as it was";
  }
}

TEST_F(VectorWalkerTest, WithoutAVectorStepsRaise91) {
  // Without a vector, Next and Skip raise kObjectNotSet, while Reset raises nothing.
  auto en = std::dynamic_pointer_cast<Enumerator>(EnumerateItems(nullptr, flag_, LineOver));
  EXPECT_EQ(ErrorOf([&] { Drain(en); }), err::kObjectNotSet);
  EXPECT_EQ(ErrorOf([&] { en->Skip(); }), err::kObjectNotSet);
  EXPECT_EQ(ErrorOf([&] { en->Reset(); }), 0);
}

TEST(WalkProperty, OnePropertyPerKeyInKeyOrder) {
  auto dict = Dictionary::New();
  dict->Put("FNumber", Variant("1001"));
  dict->Put("FLevel", Variant(int16_t{2}));
  dict->Put("FName", Variant::Null());
  auto bag = Properties::New();
  // The bag shares the dictionary; properties come in insertion order, and the Null name reads as
  // empty text.
  bag->Init(dict, true, nullptr, false);

  std::vector<std::string> seen;
  for (const Variant& v : Drain(EnumerateProperties(bag))) {
    auto p = ObjectAs<Property>(v);
    seen.push_back(p->get_Name() + "=" + CStr(p->get_Value()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"FNumber=1001", "FLevel=2", "FName="}));
}

}  // namespace
}  // namespace qxcgl
