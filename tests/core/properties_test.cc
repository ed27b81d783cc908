// The property bag: reads with and without a default, writes with an empty
// value, Init's sharing rules, Item's index rules, late-bound access to
// Properties and Property, and walking a bag.
#include "qxcgl/properties.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/change_flag.h"
#include "core/properties_registration.h"
#include "drain.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/vector.h"
#include "support/test_util.h"

namespace qxcgl {
namespace {

using testing::Drain;
using testing::ErrorOf;

// Init with true shares the given dictionary rather than copying it; nullptr for the flag lets the
// bag make its own, and false sets no modified mark.
PropertiesPtr BagOver(const DictionaryPtr& dict) {
  auto bag = Properties::New();
  bag->Init(dict, true, nullptr, false);
  return bag;
}

TEST(PropertiesGetValue, ReadsStoredValueOrDefaultByTable) {
  // One object shared by the object cases, so the stored and expected values are the same
  // instance.
  const ObjectPtr obj = Dictionary::New();
  struct Case {
    const char* what;
    std::optional<Variant> stored;    // nullopt: key absent
    std::optional<Variant> fallback;  // nullopt: no default given
    Variant expected;
  };
  // Without a default, every scalar comes back as its text, and absent, Null or Empty come back as
  // empty text; with a default, those three and empty text give the default, while any other
  // stored value, zero included, comes back unchanged.
  const Case cases[] = {
      {"Long reads as its text", Variant(int32_t{12}), std::nullopt, Variant("12")},
      {"Double reads as its text", Variant(1.5), std::nullopt, Variant("1.5")},
      {"Boolean reads as its text", Variant(true), std::nullopt, Variant("True")},
      {"Date reads as its text", Variant(MakeDate(2005, 3, 1)), std::nullopt, Variant("2005-03-01")},
      {"absent reads as empty text", std::nullopt, std::nullopt, Variant("")},
      {"Null reads as empty text", Variant::Null(), std::nullopt, Variant("")},
      {"Empty reads as empty text", Variant(), std::nullopt, Variant("")},
      {"object is returned as is", Variant(obj), std::nullopt, Variant(obj)},
      {"absent gives the default", std::nullopt, Variant(int32_t{7}), Variant(int32_t{7})},
      {"Null gives the default", Variant::Null(), Variant(int32_t{7}), Variant(int32_t{7})},
      {"Empty gives the default", Variant(), Variant(int32_t{7}), Variant(int32_t{7})},
      {"empty text gives the default", Variant(""), Variant(int32_t{7}), Variant(int32_t{7})},
      {"a value stays unchanged, not text", Variant(int32_t{12}), Variant("x"), Variant(int32_t{12})},
      {"zero is a value", Variant(int32_t{0}), Variant(int32_t{5}), Variant(int32_t{0})},
      {"text with a numeric default stays text", Variant("abc"), Variant(int32_t{0}), Variant("abc")},
      {"object beats the default", Variant(obj), Variant(int32_t{0}), Variant(obj)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dict = Dictionary::New();
    // A nullopt leaves the key out entirely, which is how the absent cases differ from storing
    // Empty.
    if (c.stored) dict->SetItem("FKey", *c.stored);
    auto bag = BagOver(dict);
    // The one-argument form converts to text; the form with a default returns the stored value as
    // it is.
    Variant got = c.fallback ? bag->GetValue("FKey", *c.fallback) : bag->GetValue("FKey");
    EXPECT_EQ(got, c.expected);
    if (c.stored) {
      EXPECT_EQ(dict->Item("FKey"), *c.stored) << "a read never changes the record";
    }
    // A read never marks the flag, even when it substitutes the default.
    EXPECT_FALSE(bag->get_ChangeFlag()->get_Modified());
  }
}

TEST(PropertiesSetValue, StoresOrRemovesByEmptyValueAndAlwaysMarksTheFlag) {
  struct Case {
    const char* what;
    Variant value;
    Variant empty_value;
    bool removed;
  };
  // The value is compared with the empty value across subtypes and from text to number, so "0"
  // equals 0 and Long 0 equals Double 0.0; an equal value removes the key, any other value is
  // stored.
  const Case cases[] = {
      {"equal numbers remove", Variant(int32_t{0}), Variant(int32_t{0}), true},
      {"equal across subtypes remove", Variant(int32_t{0}), Variant(0.0), true},
      {"text equal to a number removes", Variant("0"), Variant(int32_t{0}), true},
      {"empty text removes", Variant(""), Variant(""), true},
      {"a different number is stored", Variant(int32_t{5}), Variant(int32_t{0}), false},
      {"a different text is stored", Variant("a"), Variant(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dict = Dictionary::New();
    // The key exists beforehand, so a removal can be seen through Lookup.
    dict->Put("FKey", Variant("before"));
    auto bag = BagOver(dict);
    bag->SetValue("FKey", c.value, c.empty_value);
    EXPECT_EQ(dict->Lookup("FKey"), !c.removed);
    if (!c.removed) {
      EXPECT_EQ(dict->Item("FKey"), c.value);
    }
    // Both outcomes set the flag's own private mark as well as the bag's Modified.
    EXPECT_TRUE(bag->get_ChangeFlag()->get_PrivateModified());
    EXPECT_TRUE(bag->get_Modified()) << "storing and removing both mark the dictionary";
  }
}

TEST(PropertiesSetValue, WithoutEmptyValueAlwaysStores) {
  auto bag = Properties::New();
  // Without an empty value even empty text is stored, and the key stays.
  bag->SetValue("FName", Variant(""));
  EXPECT_TRUE(bag->Lookup("FName"));
  EXPECT_EQ(bag->get_Dictionary()->Item("FName"), Variant(""));
  EXPECT_TRUE(bag->get_ChangeFlag()->get_Modified());
}

TEST(PropertiesSetValue, RemovingAnAbsentKeyStillMarksTheFlag) {
  auto bag = Properties::New();
  // Removing a key that was never there still marks the flag.
  bag->SetValue("FMeasureUnitID", Variant(int32_t{0}), Variant(int32_t{0}));
  EXPECT_FALSE(bag->Lookup("FMeasureUnitID"));
  EXPECT_TRUE(bag->get_ChangeFlag()->get_Modified());
}

TEST(PropertiesSetObject, StoresObjectOrRemovesForNothing) {
  auto bag = Properties::New();
  auto list = Vector::New(1);
  bag->SetObject("_Entries", list);
  EXPECT_EQ(bag->get_Dictionary()->Item("_Entries").AsObject(), list);
  EXPECT_TRUE(bag->get_ChangeFlag()->get_Modified());

  bag->get_ChangeFlag()->Reset();
  // Passing nullptr removes the key; the flag was reset first, so the mark seen afterwards comes
  // from the removal alone.
  bag->SetObject("_Entries", nullptr);
  EXPECT_FALSE(bag->Lookup("_Entries"));
  EXPECT_TRUE(bag->get_ChangeFlag()->get_Modified());
}

class PropertiesInit : public ::testing::Test {
 protected:
  // The record holds a text field and a list with lower bound 1 holding one line dictionary; its
  // modified mark is set beforehand so each test can see what Init does with it.
  void SetUp() override {
    lines_ = Vector::New(1);
    lines_->Add(Variant(line_));
    line_->Put("FAmount", Variant(int32_t{10}));
    record_->Put("FNumber", Variant("1001"));
    record_->Put("_Entries", Variant(lines_));
    record_->SetModified(true);
  }
  DictionaryPtr record_ = Dictionary::New();
  DictionaryPtr line_ = Dictionary::New();
  VectorPtr lines_;
};

TEST_F(PropertiesInit, SharedBagWorksOnTheGivenDictionary) {
  auto flag = ChangeFlag::New();
  auto bag = Properties::New();
  // In shared mode with false as the last argument, record_'s modified mark ends up cleared,
  // writes land in record_ itself, and they mark the flag that was handed over.
  bag->Init(record_, true, flag, false);
  EXPECT_EQ(bag->get_Dictionary(), record_);
  EXPECT_EQ(bag->get_ChangeFlag(), flag);
  EXPECT_FALSE(record_->Modified()) << "the modified mark is set on the shared dictionary";
  bag->SetValue("FNumber", Variant("2002"));
  EXPECT_EQ(record_->Item("FNumber"), Variant("2002"));
  EXPECT_TRUE(flag->get_Modified());
}

TEST_F(PropertiesInit, CopiedBagLeavesTheSourceAlone) {
  auto bag = Properties::New();
  // Copy mode works on a deep copy in which neither the list nor its line dictionary is shared,
  // and the last argument true marks the copy modified at once.
  bag->Init(record_, false, nullptr, true);
  const DictionaryPtr& copy = bag->get_Dictionary();
  ASSERT_NE(copy, record_);
  EXPECT_TRUE(bag->get_Modified()) << "modified mark True marks the copy at once";
  auto copied_lines = ObjectAs<Vector>(copy->Item("_Entries"));
  ASSERT_TRUE(copied_lines);
  EXPECT_NE(copied_lines, lines_);
  EXPECT_NE(ObjectAs<Dictionary>(copied_lines->Item(1)), line_);

  bag->SetValue("FNumber", Variant("2002"));
  // The source keeps "1001" because the write went to the copy only.
  EXPECT_EQ(record_->Item("FNumber"), Variant("1001"));
  EXPECT_TRUE(bag->get_ChangeFlag()->get_Modified());
}

TEST_F(PropertiesInit, ReinitReplacesDictionaryAndFlag) {
  auto bag = Properties::New();
  bag->Init(record_, false, nullptr, false);
  const ChangeFlagPtr first_flag = bag->get_ChangeFlag();
  bag->SetValue("FNumber", Variant("x"));

  // Init with nullptr leaves the bag with no keys and a new unmarked flag, so the mark made before
  // does not carry over.
  bag->Init(nullptr, false, nullptr, false);
  EXPECT_EQ(bag->get_Count(), 0);
  EXPECT_NE(bag->get_ChangeFlag(), first_flag);
  EXPECT_FALSE(bag->get_ChangeFlag()->get_Modified());
  EXPECT_FALSE(bag->get_Modified());
}

class PropertiesItem : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_->Put("FAccountID", Variant(int32_t{12}));
    dict_->Put("FName", Variant("Cash"));
    bag_ = BagOver(dict_);
  }
  DictionaryPtr dict_ = Dictionary::New();
  PropertiesPtr bag_;
};

TEST_F(PropertiesItem, NumbersPickThePositionAndTextNamesTheKey) {
  struct Case {
    const char* what;
    Variant index;
    const char* name;
  };
  // Numeric kinds pick a one-based position, rounding halves to even, so 1.5 gives position 2 and
  // the Decimal case also picks position 2; text always names a key, present or not, even when it
  // looks like a number.
  const Case cases[] = {
      {"Long", Variant(int32_t{1}), "FAccountID"},
      {"Byte", Variant(uint8_t{2}), "FName"},
      {"Integer", Variant(int16_t{2}), "FName"},
      {"Single", Variant(1.0f), "FAccountID"},
      {"Double rounds half to even", Variant(1.5), "FName"},
      {"Decimal", Variant(Decimal{20, 1}), "FName"},
      {"text of a present key", Variant("FName"), "FName"},
      {"text of an absent key", Variant("FNothing"), "FNothing"},
      {"numeric text is a name", Variant("1"), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bag_->get_Item(c.index)->get_Name(), c.name);
  }
}

TEST_F(PropertiesItem, RaisesFiveOutsideTheRangeAndForOtherKinds) {
  // The bag has two keys. 0.6 and 2.4 fail although they would round to 1 and 2, so the range 1 to
  // 2 is checked on the value before rounding; Currency, Boolean, Empty, Null, Nothing and objects
  // fail as other kinds.
  const Variant bad[] = {Variant(int32_t{0}), Variant(int32_t{3}),      Variant(int32_t{-1}),
                         Variant(0.6),        Variant(2.4),             Variant(Currency{10000}),
                         Variant(true),       Variant(),                Variant::Null(),
                         Variant::Nothing(),  Variant(Dictionary::New())};
  for (const Variant& index : bad) {
    SCOPED_TRACE(static_cast<int>(index.type()));
    EXPECT_EQ(ErrorOf([&] { bag_->get_Item(index); }), err::kInvalidCall);
  }
}

TEST_F(PropertiesItem, EachCallGivesANewViewOverTheBag) {
  // Each get_Item returns a new Property object, but both work on the same bag, so a write through
  // one is read through the other.
  PropertyPtr a = bag_->get_Item(Variant("FName"));
  PropertyPtr b = bag_->get_Item(Variant("FName"));
  EXPECT_NE(a, b);
  a->put_Value(Variant("Bank"));
  EXPECT_EQ(b->get_Value(), Variant("Bank"));
  // Values read through a Property come back as text, and an absent key reads as empty text, as in
  // the one-argument GetValue.
  EXPECT_EQ(bag_->get_Item(Variant("FAccountID"))->get_Value(), Variant("12"));
  EXPECT_EQ(bag_->get_Item(Variant("FNothing"))->get_Value(), Variant(""));
}

TEST_F(PropertiesItem, PropertyValueSetStoresTheObjectLikeLet) {
  auto list = Vector::New(1);
  PropertyPtr p = bag_->get_Item(Variant("_Items"));
  // putref_Value stores the object under the key exactly as a let would, and it marks the flag.
  p->putref_Value(list);
  EXPECT_EQ(dict_->Item("_Items").AsObject(), list);
  EXPECT_EQ(p->get_Value().AsObject(), list);
  EXPECT_TRUE(bag_->get_ChangeFlag()->get_Modified());
}

TEST_F(PropertiesItem, LateBoundAccessByName) {
  const Variant bag(bag_);
  // Late-bound property and method names match without case, as "count" and "LOOKUP" show.
  EXPECT_EQ(GetProp(bag, "count"), Variant(int32_t{2}));
  EXPECT_EQ(GetProp(bag, "Dictionary").AsObject(), dict_);
  EXPECT_EQ(Call(bag, "Lookup", {"FName"}), Variant(true));
  EXPECT_EQ(Call(bag, "LOOKUP", {"FNothing"}), Variant(false));

  // bag("FName") reaches Item through the default member; the property's
  // default member is its Value.
  const Variant prop = CallDefault(bag, {"FName"});
  EXPECT_EQ(GetProp(prop, "Name"), Variant("FName"));
  EXPECT_EQ(CallDefault(prop), Variant("Cash"));
  EXPECT_EQ(CallDefault(CallDefault(bag, {int32_t{1}})), Variant("12"));
  EXPECT_EQ(ErrorOf([&] { CallDefault(bag, {int32_t{0}}); }), err::kInvalidCall);

  // A let through "value" stores the Long itself, not its text.
  LetProp(prop, "value", Variant(int32_t{5}));
  EXPECT_EQ(dict_->Item("FName"), Variant(int32_t{5}));
  EXPECT_TRUE(bag_->get_ChangeFlag()->get_Modified());

  auto list = Vector::New(1);
  SetProp(CallDefault(bag, {"_Items"}), "Value", Variant(list));
  EXPECT_EQ(dict_->Item("_Items").AsObject(), list);
  // Name is read-only: a let to it raises kNoSuchMember.
  EXPECT_EQ(ErrorOf([&] { LetProp(prop, "Name", Variant("x")); }), err::kNoSuchMember);
}

TEST_F(PropertiesItem, RangeForYieldsOnePropertyPerKeyInKeyOrder) {
  std::vector<std::string> seen;
  // Each walks the keys in insertion order, one Property per key; an empty bag yields nothing.
  for (const Variant& v : Each(Variant(bag_))) {
    auto p = ObjectAs<Property>(v);
    ASSERT_TRUE(p);
    seen.push_back(p->get_Name() + "=" + CStr(p->get_Value()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"FAccountID=12", "FName=Cash"}));
  EXPECT_TRUE(Drain(Properties::New()->NewEnum()).empty());
}

TEST(PropertiesTypeLibrary, ListedButNotCreatable) {
  // Registration lists both prog ids, but neither class is creatable, so CreateObject fails with
  // kCannotCreate.
  RegisterPropertyClasses();
  for (const char* prog_id : {"QXCGL.Properties", "QXCGL.Property"}) {
    SCOPED_TRACE(prog_id);
    EXPECT_TRUE(IsRegistered(prog_id));
    EXPECT_EQ(ErrorOf([&] { CreateObject(prog_id); }), err::kCannotCreate);
  }
  const TypeInfo* info = Properties::ClassInfo();
  EXPECT_EQ(info->interface_name, "_Properties");
  EXPECT_FALSE(info->creatable);
  // The default dispatch id maps to Item for gets on the bag and to Value for lets on a property;
  // NewEnum sits at the new-enum id and is hidden.
  EXPECT_EQ(info->Find(kDispIdDefault, CallKind::Get)->name, "Item");
  EXPECT_EQ(info->Find(kDispIdNewEnum, CallKind::Method)->name, "NewEnum");
  EXPECT_TRUE(info->Find(kDispIdNewEnum, CallKind::Method)->hidden);
  EXPECT_EQ(Property::ClassInfo()->interface_name, "_Property");
  EXPECT_EQ(Property::ClassInfo()->Find(kDispIdDefault, CallKind::Let)->name, "Value");
}

}  // namespace
}  // namespace qxcgl
