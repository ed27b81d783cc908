// CustomPropertySet and CustomProperty over an item class's _PropDesc vector.
#include <gtest/gtest.h>

#include <functional>

#include "support/test_util.h"

#include "core/change_flag.h"
#include "qxcgl/custom_property.h"
#include "qxcgl/error.h"
#include "qxcgl/properties.h"
#include "session/testing.h"

namespace qxcgl {
namespace {

using testing::ErrorOf;

// Builds a stored description with FNewName equal to FName and FPageName only when a page is
// given; AcceptChanges makes it start unmodified.
DictionaryPtr Description(int16_t id, const char* name, const char* behavior = "", const char* page = nullptr) {
  DictionaryPtr d = Dictionary::New();
  d->SetItem("FPropID", Variant(id));
  d->SetItem("FName", Variant(name));
  d->SetItem("FNewName", Variant(name));
  d->SetItem("FBehavior", Variant(behavior));
  if (page) d->SetItem("FPageName", Variant(page));
  d->AcceptChanges();
  return d;
}

class CustomPropertyTest : public ::testing::Test {
 protected:
  // The vector has lower bound 1 and holds Code (1, behavior "b"), Colour (150, page "2.Extra")
  // and Size (120), so positions 1 to 3 follow that order.
  CustomPropertyTest() {
    session::ResetProcessStateForTesting();
    descriptions_->SetLowerBound(1);
    descriptions_->Add(Variant(Description(1, "Code", "b")));
    descriptions_->Add(Variant(Description(150, "Colour", "a", "2.Extra")));
    descriptions_->Add(Variant(Description(120, "Size", "a")));
    set_->Init(descriptions_, flag_);
  }

  std::vector<std::string> Names() {
    std::vector<std::string> out;
    // Reads each name through Item by 1-based position, so it shows the set's current order.
    for (int32_t i = 1; i <= set_->get_Count(); ++i) out.push_back(set_->Item(Variant(i))->get_Name());
    return out;
  }

  VectorPtr descriptions_ = Vector::New();
  ChangeFlagPtr flag_ = ChangeFlag::New();
  std::shared_ptr<CustomPropertySet> set_ = CustomPropertySet::New();
};

TEST_F(CustomPropertyTest, ReadsAndDefaults) {
  auto code = set_->Item(Variant("Code"));
  EXPECT_EQ(code->get_PropID(), 1);
  // A description without FPageName reads the default page name, and DataType defaults to 200.
  EXPECT_EQ(code->get_PageName(), "1.基本资料");
  EXPECT_EQ(set_->Item(Variant(2))->get_PageName(), "2.Extra");
  EXPECT_EQ(code->get_DataType(), 200);
  EXPECT_TRUE(code->get_IsInput());
  EXPECT_TRUE(code->get_IsDisplay());
  // ExistenceCheck matches names exactly and answers the 1-based position, or 0; Item with an
  // unknown name raises kSubscript.
  EXPECT_EQ(set_->ExistenceCheck("code"), 0);  // exact, case-sensitive
  EXPECT_EQ(set_->ExistenceCheck("Size"), 3);
  EXPECT_EQ(ErrorOf([&] { set_->Item(Variant("Nope")); }), err::kSubscript);
}

TEST_F(CustomPropertyTest, SystemPropertiesRefuseDefinitionChanges) {
  auto code = set_->Item(Variant(1));
  // Each of these definition writes on Code raises kSetNotPermitted.
  for (auto write : std::vector<std::function<void()>>{
           [&] { code->put_Precision(3); }, [&] { code->put_Scales(2); }, [&] { code->put_SrcTable("t_Item"); },
           [&] { code->put_SrcField("FName"); }, [&] { code->put_DisplayField("FName"); },
           [&] { code->put_SaveRule("x"); }})
    EXPECT_EQ(ErrorOf(write), err::kSetNotPermitted);
  code->put_Name("Other");  // ignored without an error
  EXPECT_EQ(code->get_Name(), "Code");
  EXPECT_FALSE(set_->get_Modified());
  // Removing Code raises this particular error and leaves the count at 3.
  EXPECT_EQ(ErrorOf([&] { set_->Remove(Variant(1)); }), static_cast<int32_t>(0x80044042u));
  EXPECT_EQ(set_->get_Count(), 3);
}

TEST_F(CustomPropertyTest, RenameChecksDuplicatesWithoutRegardToCase) {
  auto size = set_->Item(Variant("Size"));
  try {
    // Duplicates are found without regard to case, so "COLOUR" clashes with "Colour" and raises
    // kInvalidCall with the source and description checked below.
    size->put_Name("COLOUR");
    FAIL() << "a duplicate name was accepted";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kInvalidCall);
    EXPECT_EQ(e.source(), "QXCGL.CustomProperty");
    EXPECT_EQ(e.description(), "名称重复，请重新输入");
  }
  EXPECT_EQ(size->get_Name(), "Size");
  size->put_Name("Size");  // the current name: nothing happens
  EXPECT_FALSE(set_->get_Modified());
  // Names are trimmed before storing: "  Weight " becomes "Weight" and marks the set.
  size->put_Name("  Weight ");
  EXPECT_EQ(size->get_Name(), "Weight");
  EXPECT_TRUE(set_->get_Modified());
  // Once Size is renamed, its old name is free, and Colour at position 2 can take it.
  set_->Item(Variant("Colour"))->put_Name("Size");  // the old name is free again
  EXPECT_EQ(set_->ExistenceCheck("Size"), 2);
}

TEST_F(CustomPropertyTest, AddAppendsANewPropertyEvenWhenItsNameIsTaken) {
  // Add takes the name, the data type and the precision from the first, second and fourth
  // arguments; the new property has kNewPropID and an empty behavior.
  auto added = set_->Add(Variant("Grade"), Variant(3), Variant("ignored"), Variant(10), Variant(2));
  EXPECT_EQ(added->get_PropID(), CustomProperty::kNewPropID);
  EXPECT_EQ(added->get_DataType(), 3);
  EXPECT_EQ(added->get_Precision(), 10);
  EXPECT_EQ(added->get_Behavior(), "");
  EXPECT_TRUE(set_->get_Modified());

  // The clashing "grade" raises kInvalidCall yet still appends an unnamed property, so the count
  // reaches 5.
  EXPECT_EQ(ErrorOf([&] { set_->Add(Variant("grade")); }), err::kInvalidCall);
  ASSERT_EQ(set_->get_Count(), 5);
  auto last = set_->Item(Variant(5));
  EXPECT_EQ(last->get_PropID(), CustomProperty::kNewPropID);
  EXPECT_EQ(last->get_Name(), "");
}

TEST_F(CustomPropertyTest, DataTypeChangesOnlyWhileUnsaved) {
  auto added = set_->Add(Variant("Grade"));
  // A new property defaults to type 200 and may change type before it is saved.
  EXPECT_EQ(added->get_DataType(), 200);
  added->put_DataType(3);
  EXPECT_EQ(added->get_DataType(), 3);
  auto stored = set_->Item(Variant("Size"));
  // A stored property accepts only its current type; writing any other raises kSetNotPermitted.
  stored->put_DataType(200);  // the same type: no error, nothing written
  EXPECT_EQ(ErrorOf([&] { stored->put_DataType(3); }), err::kSetNotPermitted);
}

TEST_F(CustomPropertyTest, BehaviorEmptyIsStoredAsNull) {
  auto size = set_->Item(Variant("Size"));
  // An empty behavior is stored as Null in the description and reads back as "".
  size->put_Behavior("");
  DictionaryPtr d = ObjectAs<Dictionary>(descriptions_->Item(3));
  EXPECT_TRUE(d->Item("FBehavior").IsNull());
  EXPECT_EQ(size->get_Behavior(), "");
}

TEST_F(CustomPropertyTest, SortOrdersDescriptions) {
  // Type 1 with true orders names descending; type 0 orders by PropID, 1, 120, 150.
  set_->Sort(1, true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Size", "Colour", "Code"}));
  set_->Sort(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Code", "Size", "Colour"}));
  set_->Sort(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Colour", "Size", "Code"}));
  // Reordering does not mark the set, and type 3 is refused with kInvalidCall.
  EXPECT_FALSE(set_->get_Modified());
  EXPECT_EQ(ErrorOf([&] { set_->Sort(3); }), err::kInvalidCall);
}

TEST_F(CustomPropertyTest, RemoveAndPageNames) {
  // Removing by name marks the set, and the name can be added again.
  set_->Remove(Variant("Colour"));
  EXPECT_EQ(set_->get_Count(), 2);
  EXPECT_TRUE(set_->get_Modified());
  set_->Add(Variant("Colour"));  // the removed name can be used again
  // After Colour, the only "2.Extra" description, is removed, the list holds one page, the default
  // page, as key 1.
  DictionaryPtr pages = set_->GetPageNameList();
  ASSERT_EQ(pages->Count(), 1);
  EXPECT_EQ(pages->KeyAt(1), "1.基本资料");
}

TEST_F(CustomPropertyTest, EnumeratedPropertiesShareTheSetsFlag) {
  std::vector<std::string> names;
  for (const Variant& v : Each(Variant(set_))) {
    auto p = ObjectAs<CustomProperty>(v);
    names.push_back(p->get_Name());
    // A property handed out by the walk has no names to check against, so the rename is ignored.
    p->put_Name("Renamed");  // no names to check against: ignored
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Code", "Colour", "Size"}));
  EXPECT_EQ(Names(), names);
  // Walked properties share the set's change flag, so put_Search on them marks the set.
  for (const Variant& v : Each(Variant(set_))) ObjectAs<CustomProperty>(v)->put_Search(1);
  EXPECT_TRUE(set_->get_Modified());
}

}  // namespace
}  // namespace qxcgl

namespace qxcgl {
namespace {

// Objects a caller created by ProgID and has not initialised yet.
TEST(UninitialisedCustomProperties, MembersRaiseObjectNotSet) {
  // A set made by New and never given Init raises kObjectNotSet from every member listed below,
  // and so do a bare CustomProperty and walker.
  const Variant set(CustomPropertySet::New());
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"Count", [&] { GetProp(set, "Count"); }},
      {"Modified", [&] { GetProp(set, "Modified"); }},
      {"Item(1)", [&] { CallDefault(set, {1}); }},
      {"Item(name)", [&] { CallDefault(set, {"Code"}); }},
      {"Add", [&] { Call(set, "Add", {"Code"}); }},
      {"Remove", [&] { Call(set, "Remove", {1}); }},
      {"ExistenceCheck", [&] { Call(set, "ExistenceCheck", {"Code"}); }},
      {"GetPageNameList", [&] { Call(set, "GetPageNameList"); }},
      {"Sort", [&] { Call(set, "Sort", {0}); }},
      {"for each", [&] { for (const Variant& v : Each(set)) (void)v; }},
      {"CustomProperty.Modified", [] { GetProp(Variant(CustomProperty::New()), "Modified"); }},
      {"WalkCustomPropertySet.Next",
       [] {
         Variant element, more(false);
         Call(Variant(WalkCustomPropertySet::New()), "Next", {ByRef(element), ByRef(more)});
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call), err::kObjectNotSet) << c.what;
  // Sort checks its type before it checks for Init, so type 3 raises kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { Call(set, "Sort", {3}); }), err::kInvalidCall) << "the sort type is checked first";
}

TEST(WalkCustomPropertySet, WalksTheVectorItIsInitialisedWith) {
  // After Init over a one-element vector, the first Next sets more and answers the description as
  // a CustomProperty.
  auto descriptions = Vector::New(1);
  descriptions->Add(Variant(Description(150, "Colour")));
  auto walker = WalkCustomPropertySet::New();
  walker->Init(descriptions, ChangeFlag::New());
  Variant next;
  bool more = false;
  walker->Next(next, more);
  ASSERT_TRUE(more);
  EXPECT_EQ(ObjectAs<CustomProperty>(next)->get_Name(), "Colour");
}

}  // namespace
}  // namespace qxcgl
