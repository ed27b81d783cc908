// Reference data on a real ledger: item classes with custom properties,
// items as a tree with their property values, measure units in their
// groups with a default unit, stock places in their groups, and the local
// copy of items.
#include <functional>
#include <limits>

#include "ledger_fixture.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "suite/data/local_database.h"
#include "suite/data/offline_copy.h"
#include "suite/refdata/register_refdata.h"

namespace qxcgl::data {
namespace {

// Each test first registers the reference-data components, so the Component lookups below can find
// them.
class RefdataTest : public LedgerTest {
 protected:
  RefdataTest() { refdata::RegisterRefdataComponents(); }

  // A class with the custom properties given as (name, ADO type, precision).
  int32_t Class(const char* number, std::initializer_list<std::tuple<const char*, int, int>> properties = {}) {
    // The class code also serves as its name.
    DictionaryPtr record = Record({{"FNumber", Variant(number)}, {"FName", Variant(number)}});
    VectorPtr descriptions = Vector::New(1);
    for (const auto& [name, type, precision] : properties) {
      // Every new property goes out with FPropID 32767 and its name in FNewName; the stored
      // description comes back with its own id and an FName.
      descriptions->Add(Variant(Record({{"FPropID", Variant(32767)},
                                        {"FNewName", Variant(name)},
                                        {"FDataType", Variant(type)},
                                        {"FPrecision", Variant(precision)}})));
    }
    // _PropDesc is attached even when empty, so a class without custom properties sends an empty
    // list.
    record->SetObject("_PropDesc", descriptions);
    // Create returns the new class id.
    return CLng(qxcgl::Call(Component("QXSGLItemClass.ItemClassUpdate"), "Create", {Variant(props_), Variant(record)}));
  }
  // Creates an item named "名" plus its code; extra values are keyed by field name, or for custom
  // properties by the FSQLColumnName read from the class.
  int32_t Item(int32_t item_class, const char* number, std::initializer_list<std::pair<std::string, Variant>> values = {}) {
    DictionaryPtr record = Record({{"FNumber", Variant(number)}, {"FName", Variant(std::string("名") + number)}});
    for (const auto& [key, value] : values) record->SetItem(key, value);
    Variant id(item_class);
    // The class id goes ByRef; the return value is the new item id.
    return CLng(qxcgl::Call(Component("QXSGLItem.ItemUpdate"), "Create", {Variant(props_), ByRef(id), Variant(record)}));
  }
  // prog_id lets the same read go to the local copy component (see the last test).
  DictionaryPtr ItemDetail(int32_t id, const char* prog_id = "QXSGLItem.ItemInfo") {
    Variant item(id);
    return ObjectAs<Dictionary>(qxcgl::Call(Component(prog_id), "GetDetail", {Variant(props_), ByRef(item)}));
  }
  DictionaryPtr ClassDetail(int32_t id) {
    Variant item_class(id);
    return ObjectAs<Dictionary>(qxcgl::Call(Component("QXSGLItemClass.ItemClassInfo"), "GetDetail", {Variant(props_), ByRef(item_class)}));
  }
  // Returns element index of the vector held under list, as a dictionary; the tests read the first
  // described property at index 1.
  static DictionaryPtr At(const DictionaryPtr& record, const char* list, int32_t index) {
    return ObjectAs<Dictionary>(ObjectAs<Vector>(record->Item(list))->Item(index));
  }
};

TEST_F(RefdataTest, ClassesKeepTheirCustomPropertiesAndItemsTheirValues) {
  // Type 200 with precision 4 makes a text property of at most 4 characters; type 6 makes an
  // amount, read back as a currency value.
  const int32_t customers = Class("01", {{"地区", 200, 4}, {"信用额度", 6, 0}});
  // Classes created by users get ids of 3000 and up.
  EXPECT_GE(customers, 3000) << "classes users make are custom";
  DictionaryPtr stored = ClassDetail(customers);
  const DictionaryPtr region = At(stored, "_PropDesc", 1);
  EXPECT_EQ(region->Item("FName"), Variant("地区"));
  EXPECT_GT(CLng(region->Item("FPropID")), 100);
  // Items hold custom values under the property's FSQLColumnName, not its display name.
  const std::string region_key = CStr(region->Item("FSQLColumnName"));
  const std::string limit_key = CStr(At(stored, "_PropDesc", 2)->Item("FSQLColumnName"));

  // The text "5000.5" is stored as an amount and read back as CCur(5000.5).
  const int32_t north = Item(customers, "01", {{region_key, Variant("华北")}, {limit_key, Variant("5000.5")}});
  const int32_t beijing = Item(customers, "0101");
  DictionaryPtr item = ItemDetail(north);
  EXPECT_EQ(item->Item(region_key), Variant("华北"));
  EXPECT_EQ(item->Item(limit_key), Variant(CCur(Variant(5000.5))));
  // Item 01 has a sub-item (0101, created above), so it is not a detail item.
  EXPECT_FALSE(CBool(item->Item("FDetail")));
  item = ItemDetail(beijing);
  // The tree follows the codes: 0101 sits under 01 at level 2, and its full name joins the two
  // names with "_".
  EXPECT_EQ(CLng(item->Item("FParentID")), north);
  EXPECT_EQ(CLng(item->Item("FLevel")), 2);
  EXPECT_EQ(item->Item("FFullName"), Variant("名01_名0101"));
  // A property given no value reads back as Null.
  EXPECT_TRUE(item->Item(region_key).IsNull());

  // A rename travels as FNewName; the values stay with the property.
  At(stored, "_PropDesc", 1)->SetItem("FNewName", Variant("区域"));
  // Update sends the whole stored record back with the changed FNewName.
  Variant id(customers);
  qxcgl::Call(Component("QXSGLItemClass.ItemClassUpdate"), "Update", {Variant(props_), ByRef(id), Variant(stored)});
  EXPECT_EQ(At(ClassDetail(customers), "_PropDesc", 1)->Item("FName"), Variant("区域"));
  // The value is still found under the same column key after the rename.
  EXPECT_EQ(ItemDetail(north)->Item(region_key), Variant("华北"));

  // Codes are unique within their class only.
  const int32_t other = Class("02");
  // A code already used in one class is accepted in another.
  EXPECT_NE(Item(other, "01"), 0);
  Variant class_id(customers), number("0101");
  // ExistenceCheck takes the class and code as named arguments and returns the matching item id.
  EXPECT_EQ(CLng(qxcgl::Call(Component("QXSGLItem.ItemInfo"), "ExistenceCheck",
                      {Variant(props_), Named("ItemClassID", class_id), Named("Number", number)})),
            beijing);
}

TEST_F(RefdataTest, BadReferenceDataIsRefusedWithNothingStored) {
  const int32_t customers = Class("01", {{"地区", 200, 4}, {"信用额度", 6, 0}});
  const std::string region = CStr(At(ClassDetail(customers), "_PropDesc", 1)->Item("FSQLColumnName"));
  const std::string limit = CStr(At(ClassDetail(customers), "_PropDesc", 2)->Item("FSQLColumnName"));
  const int32_t north = Item(customers, "01");
  Item(customers, "0101");
  // group 1 and zero_factor feed the rescale case; the ids are held in Variants so they can be
  // passed ByRef.
  Variant north_id(north), customers_id(customers), zero_factor(0.0), group(1);
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t error;
    const char* says;
  };
  // Each case must fail with its number and message; the dump after the loop shows none of them
  // stored anything.
  const Case cases[] = {
      {"a class code in use", [&] { Class("01"); }, store::kDuplicateValue, "01"},
      {"two properties of one name", [&] { Class("03", {{"甲", 200, 0}, {"甲", 200, 0}}); }, store::kDuplicateValue,
       "two custom properties named 甲"},
      {"a property named like an item member", [&] { Class("03", {{"name", 200, 0}}); }, store::kDuplicateValue,
       "a custom property cannot be named name: items have a member or column Name"},
      {"a property named like an item column", [&] { Class("03", {{"fhelpcode", 200, 0}}); },
       store::kDuplicateValue, "items have a member or column FHelpCode"},
      {"a property named like a member of another spelling", [&] { Class("03", {{"ItemModel", 200, 0}}); },
       store::kDuplicateValue, "items have a member or column ItemModel"},
      {"a property renamed like an item member",
       [&] {
         DictionaryPtr stored = ClassDetail(customers);
         // Renaming an existing property to an item member name is refused just as creating one
         // is.
         At(stored, "_PropDesc", 1)->SetItem("FNewName", Variant("Number"));
         Variant id(customers);
         qxcgl::Call(Component("QXSGLItemClass.ItemClassUpdate"), "Update", {Variant(props_), ByRef(id), Variant(stored)});
       },
       store::kDuplicateValue, "cannot be named Number"},
      {"an item code in use", [&] { Item(customers, "01"); }, store::kDuplicateValue, "01"},
      {"a value too long", [&] { Item(customers, "02", {{region, Variant("华北地区东部")}}); }, store::kRuleBroken,
       "custom property 地区 takes at most 4 characters"},
      {"a value of another type", [&] { Item(customers, "02", {{limit, Variant("许多")}}); }, store::kRuleBroken,
       "custom property 信用额度 takes an amount"},
      {"a value on two lines", [&] { Item(customers, "02", {{region, Variant("华\n北")}}); }, store::kRuleBroken,
       "item 02: custom property 地区 holds a control character (U+000A)"},
      {"a name with a tab", [&] { Item(customers, "03", {{"FName", Variant("甲\t乙")}}); }, store::kRuleBroken,
       "item 03: FName holds a control character (U+0009)"},
      {"an item of no class", [&] { Item(9999, "01"); }, store::kBrokenReference, "no item class"},
      {"an item with sub-items",
       [&] { qxcgl::Call(Component("QXSGLItem.ItemUpdate"), "Delete", {Variant(props_), ByRef(north_id), Variant("PC"), Variant("ip")}); },
       store::kBrokenReference, "item 01 has the sub-item 0101"},
      {"a class with items",
       [&] { qxcgl::Call(Component("QXSGLItemClass.ItemClassUpdate"), "Delete", {Variant(props_), ByRef(customers_id), Variant("PC"), Variant("ip")}); },
       store::kBrokenReference, "item class 01 holds item 01"},
      {"a rescale by 0",
       [&] { qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "AdjustCoefficient", {Variant(props_), ByRef(group), ByRef(zero_factor)}); },
       store::kRuleBroken, "the factor must be above 0"},
  };
  // The dump is taken after the setup writes, so only the cases' own writes would change it.
  const std::string before = Dump();
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case name to any failure reported inside the loop.
    SCOPED_TRACE(c.what);
    const ErrorInfo error = ErrorInfoOf(c.call);
    EXPECT_EQ(error.number, c.error);
    EXPECT_NE(error.description.find(c.says), std::string::npos) << error.description;
  }
  EXPECT_EQ(Dump(), before);
}

TEST_F(RefdataTest, EachUnitGroupKeepsOneDefaultUnitWithTheCoefficientOne) {
  // The weights: 千克 (default), 克 0.001, 吨 1000.
  const auto coefficient = [&](int32_t unit) {
    // Reads one unit's FCoefficient through GetUnitDetail.
    Variant id(unit);
    return CDbl(ObjectAs<Dictionary>(qxcgl::Call(Component("QXSGLUnit.MeasureUnitInfo"), "GetUnitDetail", {Variant(props_), ByRef(id)}))
                    ->Item("FCoefficient"));
  };
  // Group 2 holds the weights (units 3, 4 and 5); ton is unit 5.
  Variant weights(2), ton(5), factor(10.0), divide(true);
  // Making the ton the default divides every coefficient by 1000: ton 1, kilogram 0.001, gram
  // 0.000001.
  qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "SetDefaultMeasureUnit", {Variant(props_), ByRef(weights), ByRef(ton)});
  EXPECT_DOUBLE_EQ(coefficient(5), 1);
  EXPECT_DOUBLE_EQ(coefficient(3), 0.001);
  EXPECT_DOUBLE_EQ(coefficient(4), 0.000001);
  // A rescale with divide true still leaves the default unit at 1 and keeps the ratio between the
  // other units.
  qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "AdjustCoefficient", {Variant(props_), ByRef(weights), ByRef(factor), ByRef(divide)});
  EXPECT_DOUBLE_EQ(coefficient(5), 1);
  EXPECT_DOUBLE_EQ(coefficient(3) / coefficient(4), 1000) << "ratios stay";

  // A new group's first unit becomes its default, with the coefficient 1.
  Variant name("体积组");
  // CreateUnitGroup returns the new group id.
  Variant volumes(CLng(qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "CreateUnitGroup", {Variant(props_), ByRef(name), Variant("PC"), Variant("ip")})));
  const auto unit = [&](const char* number, double value) {
    return CLng(qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "CreateUnit",
                     {Variant(props_), ByRef(volumes), Variant(Record({{"FNumber", Variant(number)}, {"FName", Variant(number)},
                                                      {"FCoefficient", Variant(value)}}))}));
  };
  // The first unit of a new group becomes its default, so a coefficient other than 1 is refused; a
  // coefficient of 0 is refused later as well.
  EXPECT_EQ(ErrorInfoOf([&] { unit("L", 2); }).number, store::kRuleBroken);
  const int32_t litre = unit("L", 1);
  const int32_t ml = unit("ML", 0.001);
  EXPECT_EQ(ErrorInfoOf([&] { unit("X", 0); }).number, store::kRuleBroken);
  DictionaryPtr group = ObjectAs<Dictionary>(qxcgl::Call(Component("QXSGLUnit.MeasureUnitInfo"), "GetUnitGroupDetail", {Variant(props_), ByRef(volumes)}));
  EXPECT_EQ(CLng(group->Item("FDefaultUnitID")), litre);
  EXPECT_EQ(group->Item("FDefaultUnit"), Variant("L"));
  // The new group receives the code 04.
  EXPECT_EQ(CStr(group->Item("FNumber")), "04");

  Variant litre_id(litre), ml_id(ml);
  // Deleting the group's default unit is refused with kRuleBroken; a non-default unit can be
  // deleted.
  const ErrorInfo default_unit = ErrorInfoOf(
      [&] { qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "DeleteUnit", {Variant(props_), ByRef(litre_id), Variant("PC"), Variant("ip")}); });
  EXPECT_EQ(default_unit.number, store::kRuleBroken) << default_unit.description;
  qxcgl::Call(Component("QXSGLUnit.MeasureUnitUpdate"), "DeleteUnit", {Variant(props_), ByRef(ml_id), Variant("PC"), Variant("ip")});
  // A removed unit stays, marked deleted: listed only when asked for.
  Variant filter("");
  Variant info = Component("QXSGLUnit.MeasureUnitInfo");
  EXPECT_EQ(ObjectAs<Recordset>(qxcgl::Call(info, "GetUnitList", {Variant(props_), ByRef(volumes), ByRef(filter)}))
                ->RecordCount(),
            1);
  // ShowDeleted is set on the info component itself, so the next GetUnitList on it also returns
  // the deleted ML.
  LetProp(info, "ShowDeleted", Variant(true));
  EXPECT_EQ(ObjectAs<Recordset>(qxcgl::Call(info, "GetUnitList", {Variant(props_), ByRef(volumes), ByRef(filter)}))
                ->RecordCount(),
            2);
  // A deleted unit still holds its code, so a new unit with that code is refused.
  EXPECT_NE(ErrorInfoOf([&] { unit("ML", 0.001); }).number, 0) << "its code stays taken";
}

// Rescaling keeps each coefficient to the 15 significant digits its text
// shows; a result that is no finite number above 0 with its full
// precision refuses the whole change, naming the unit.
TEST_F(RefdataTest, RescalingKeepsEveryCoefficientAUnitCanKeep) {
  // The weights: 千克 (KG, 3, default), 克 (G, 4) 0.001, 吨 (T, 5) 1000.
  const Variant update = Component("QXSGLUnit.MeasureUnitUpdate");
  const auto detail = [&](int32_t unit) {
    Variant id(unit);
    return ObjectAs<Dictionary>(
        qxcgl::Call(Component("QXSGLUnit.MeasureUnitInfo"), "GetUnitDetail", {Variant(props_), ByRef(id)}));
  };
  const auto coefficient = [&](int32_t unit) { return CDbl(detail(unit)->Item("FCoefficient")); };
  // Rescales group 2 by a factor, multiplying unless divide is true.
  const auto rescale = [&](double by, bool divide = false) {
    Variant group(2), factor(by), division(divide);
    qxcgl::Call(update, "AdjustCoefficient", {Variant(props_), ByRef(group), ByRef(factor), ByRef(division)});
  };
  rescale(1.1);
  // 1000 times 1.1 comes back as exactly 1100, and 0.001 times 1.1 as exactly 0.0011: each
  // coefficient is kept to the 15 digits its text shows.
  EXPECT_EQ(coefficient(5), 1100);
  EXPECT_EQ(coefficient(4), 0.0011);
  rescale(1.1, true);
  // Dividing by 1.1 afterwards gives exactly 1000 again.
  EXPECT_EQ(coefficient(5), 1000);

  const auto make_default = [&](int32_t unit) {
    Variant group(2), id(unit);
    qxcgl::Call(update, "SetDefaultMeasureUnit", {Variant(props_), ByRef(group), ByRef(id)});
  };
  // Reads the unit, replaces its coefficient and saves the whole record through UpdateUnit.
  const auto set = [&](int32_t unit, double value) {
    Variant id(unit);
    DictionaryPtr record = detail(unit);
    record->SetItem("FCoefficient", Variant(value));
    qxcgl::Call(update, "UpdateUnit", {Variant(props_), ByRef(id), Variant(record)});
  };
  const struct {
    const char* what;
    std::function<void()> setup;
    std::function<void()> call;
    const char* says;
  } cases[] = {
      {"a product past the largest number", [] {}, [&] { rescale(1e308); },
       "unit group 重量组 cannot be rescaled: the coefficient of unit T (1000 times 1E+308) must be a finite number"},
      {"a quotient too small for its precision", [] {}, [&] { rescale(1e306, true); },
       "the coefficient of unit G (0.001 divided by 1E+306) must be no smaller than 2.2250738585072E-308"},
      {"an infinite coefficient", [] {}, [&] { set(4, std::numeric_limits<double>::infinity()); },
       "unit G: the coefficient must be a finite number, not Infinity"},
      {"a default whose coefficient divides another past the largest number",
       [&] {
         set(4, 1e300);
         set(5, 1e-300);
       },
       [&] { make_default(5); },
       "unit group 重量组 cannot take unit T as its default: the coefficient of unit G (1E+300 divided by 1E-300)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // setup runs before the dump, so its writes become part of the baseline and stay for the cases
    // after it.
    c.setup();
    const std::string before = Dump();
    const ErrorInfo error = ErrorInfoOf(c.call);
    EXPECT_EQ(error.number, store::kRuleBroken);
    EXPECT_NE(error.description.find(c.says), std::string::npos) << error.description;
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(RefdataTest, StockPlacesLiveInTheirGroupWhichNamesADefault) {
  Variant number("A"), name("主仓库");
  // CreateSPGroup takes code and name ByRef and returns the new group id.
  Variant group(CLng(qxcgl::Call(Component("QXSGLStockPlace.StockPlaceUpdate"), "CreateSPGroup",
                          {Variant(props_), ByRef(number), ByRef(name), Variant("PC"), Variant("ip")})));
  // The lambda reads group by reference, so swapping group below changes the group a new place
  // goes into.
  const auto place = [&](const char* code, int32_t parent, bool is_default) {
    return CLng(qxcgl::Call(Component("QXSGLStockPlace.StockPlaceUpdate"), "CreateStockPlace",
                     {Variant(props_), Variant(Record({{"FSPGroupID", group},
                                      {"FNumber", Variant(code)},
                                      {"FParentID", Variant(parent)},
                                      {"Default", Variant(is_default)}}))}));
  };
  const int32_t shelf = place("01", 0, false);
  // Creating a place with Default true makes it the group's FDefaultSPID.
  const int32_t bin = place("01.01", shelf, true);
  DictionaryPtr detail = ObjectAs<Dictionary>(qxcgl::Call(Component("QXSGLStockPlace.StockPlaceInfo"), "GetGroupDetail", {Variant(props_), ByRef(group)}));
  EXPECT_EQ(CLng(detail->Item("FDefaultSPID")), bin);
  Variant bin_id(bin);
  EXPECT_TRUE(CBool(ObjectAs<Dictionary>(qxcgl::Call(Component("QXSGLStockPlace.StockPlaceInfo"), "GetSPDetail", {Variant(props_), ByRef(bin_id)}))
                        ->Item("Default")));
  Variant code("01.01");
  // The first argument is left Omitted; the place is found by group and code.
  EXPECT_EQ(CLng(qxcgl::Call(Component("QXSGLStockPlace.StockPlaceInfo"), "SPExistenceCheck", {Variant(props_), Omitted(), ByRef(group), ByRef(code)})),
            bin);

  // Codes are unique within a group.
  EXPECT_EQ(ErrorInfoOf([&] { place("01", 0, false); }).number, store::kDuplicateValue);
  Variant other_number("B"), other_name("副仓库");
  Variant other(CLng(qxcgl::Call(Component("QXSGLStockPlace.StockPlaceUpdate"), "CreateSPGroup",
                          {Variant(props_), ByRef(other_number), ByRef(other_name), Variant("PC"), Variant("ip")})));
  // Swaps group and other so the next place goes into group B with a parent from group A; the swap
  // back restores A for the delete below.
  std::swap(group, other);
  EXPECT_EQ(ErrorInfoOf([&] { place("02", shelf, false); }).number, store::kBrokenReference)
      << "a parent of another group";
  std::swap(group, other);
  // A group that still holds places cannot be deleted.
  const ErrorInfo in_use = ErrorInfoOf([&] {
    qxcgl::Call(Component("QXSGLStockPlace.StockPlaceUpdate"), "DeleteSPGroup", {Variant(props_), ByRef(group), Variant("PC"), Variant("ip"), Variant(0)});
  });
  EXPECT_EQ(in_use.number, store::kBrokenReference) << in_use.description;
}

TEST_F(RefdataTest, AnAccountKeepsTheItemClassesItIsAnalysedBy) {
  const int32_t customers = Class("01");
  VectorPtr classes = Vector::New(1);
  classes->Add(Variant(Record({{"FItemClassID", Variant(customers)}})));
  DictionaryPtr account = Record({{"FNumber", Variant("1122")}, {"FName", Variant("应收账款")}});
  // The account's analysis classes travel as _Items, a vector of records that each name an
  // FItemClassID.
  account->SetObject("_Items", classes);
  const int32_t id = Create(account);
  const auto listed = [&] {
    Variant account_id(id);
    return ObjectAs<Recordset>(
        qxcgl::Call(Component("QXSGLAccount.AccountItemInfo"), "GetListByAccount", {Variant(props_), ByRef(account_id)}));
  };
  ASSERT_EQ(listed()->RecordCount(), 1);
  // The list gives the class by its code, FItemClassNumber.
  EXPECT_EQ(listed()->Field("FItemClassNumber"), Variant("01"));
  // A record read from a list carries no _Items: saving it keeps them.
  Update(id, Record({{"FNumber", Variant("1122")}, {"FName", Variant("应收")}}));
  // Saving a record that has no _Items leaves the stored links as they were.
  EXPECT_EQ(listed()->RecordCount(), 1);
  Variant class_id(customers);
  // The class cannot be deleted while an account is analysed by it; the message names the class
  // and the account.
  const ErrorInfo in_use = ErrorInfoOf([&] {
    qxcgl::Call(Component("QXSGLItemClass.ItemClassUpdate"), "Delete",
                {Variant(props_), ByRef(class_id), Variant("PC"), Variant("ip")});
  });
  EXPECT_NE(in_use.description.find("item class 01 analyses account 1122"), std::string::npos) << in_use.description;
  DictionaryPtr none = Record({{"FNumber", Variant("1122")}, {"FName", Variant("应收")}});
  // An empty _Items, unlike a missing one, removes every link.
  none->SetObject("_Items", Vector::New(1));
  Update(id, none);
  EXPECT_EQ(listed()->RecordCount(), 0);
}

TEST_F(RefdataTest, TheLocalCopyAnswersItemAndUnitReads) {
  const int32_t customers = Class("01", {{"地区", 200, 10}});
  const std::string region = CStr(At(ClassDetail(customers), "_PropDesc", 1)->Item("FSQLColumnName"));
  const int32_t north = Item(customers, "01", {{region, Variant("华北")}});
  // SyncLocalCopy fills the local store that the QXCGLLocal components read from.
  SyncLocalCopy(props_);
  // The local item read returns the custom value under the same column key as the ledger read.
  EXPECT_EQ(ItemDetail(north, "QXCGLLocal.QXCGLItem")->Item(region), Variant("华北"));
  Variant unit(3);
  // Unit 3 of the seed data reads back with the name 千克.
  EXPECT_EQ(ObjectAs<Dictionary>(qxcgl::Call(Component("QXCGLLocal.QXCGLUnit"), "GetUnitDetail", {Variant(props_), ByRef(unit)}))->Item("FName"),
            Variant("千克"));
  // The offline marks list the tables and items the copy holds; the new class id is among the
  // tables.
  const suite::OfflineMarks marks = ReadMarks();
  EXPECT_TRUE(marks.tables.contains(customers));
  EXPECT_TRUE(marks.tables.contains(100));
  EXPECT_TRUE(marks.items.contains(north));
}

}  // namespace
}  // namespace qxcgl::data
