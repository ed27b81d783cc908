// ItemClass and ItemClassSet: where they differ from the account protocol.
#include "qxcgl/item_class.h"
#include "qxcgl/item_class_set.h"
#include "refdata_fixture.h"

namespace qxcgl {
namespace {

class ItemClassTest : public RefDataTest {
 protected:
  ItemClassTest() {
    // Both the server and local readers answer the same way: a one-row list (1001, "PRJ"), details
    // for any requested identifier, and a detail by number only for the exact code "PRJ".
    for (const auto& reader : {class_info_, class_local_}) {
      reader->On("GetList", RecordingFake::Answer([](std::span<const Arg>) {
                   return Variant(Recordset::New({"FItemClassID", "FNumber"}, {{Variant(1001), Variant("PRJ")}}));
                 }));
      reader->On("GetDetail", RecordingFake::Answer([](std::span<const Arg> a) { return Detail(CLng(a[1].get())); }));
      reader->On("GetDetailByNumber", RecordingFake::Answer([](std::span<const Arg> a) {
                   return CStr(a[1].get()) == "PRJ" ? Detail(1001) : Variant::Nothing();
                 }));
    }
  }

  static Variant Detail(int32_t id) {
    return Variant(Record({{"FItemClassID", Variant(id)}, {"FNumber", Variant("PRJ")}, {"FName", Variant("项目")}}));
  }
  // Builds a class over a record through Construct alone, with no read.
  static std::shared_ptr<ItemClass> ClassOver(DictionaryPtr record) {
    auto c = ItemClass::New();
    c->Construct(record, nullptr);
    return c;
  }
  // A _PropDesc vector of two stored descriptions.
  static VectorPtr Descriptions() {
    VectorPtr v = Vector::New(1);
    v->Add(Variant(Record({{"FPropID", Variant(int16_t{1})}, {"FName", Variant("Code")}})));
    v->Add(Variant(Record({{"FPropID", Variant(int16_t{150})}, {"FName", Variant("Colour")}})));
    return v;
  }
  void UseLanguage(const char* language) {
    const std::string props = std::string("Initial catalog=Books;Language=") + language;
    // GetProperty answers a properties string carrying the chosen language when asked for
    // PropsString, and "ann" for anything else.
    prop_hub_->On("GetProperty", RecordingFake::Answer([props](std::span<const Arg> args) {
                    return Variant(CStr(args[1].get()) == "PropsString" ? props : "ann");
                  }));
  }
};

TEST_F(ItemClassTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*ItemClass::ClassInfo()),
            (std::vector<std::string>{
                "ForbiddenOffline get", "QueryStatus get", "Construct", "ItemClassID get", "ItemClassID let",
                "Properties get", "Modified get", "IsCustom get", "Refresh", "SaveChanges", "CancelChanges",
                "Number get", "Number let", "Name get", "Name let", "Name_Cht get", "Name_Cht let", "Name_en get",
                "Name_en let", "Remark get", "Remark let", "Import get", "CustomProperties get", "DType get",
                "DType let", "GetF7ShownFields", "Name_Chs get"}));
  // ItemClassSet keeps the same member order as CurrencySet.
  EXPECT_EQ(Slots(*ItemClassSet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "ForbiddenOffline get", "QueryStatus get", "RefreshLocalDb",
                                      "Refresh", "RecordSet get", "RecordSet set", "GetCurrent", "GetNext",
                                      "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
}

TEST_F(ItemClassTest, FieldsReadTheirDefaultsAndTheCodeIsUpperCased) {
  // An empty FType reads as DType 1 and Import as 0.
  auto c = ClassOver(Record({{"FType", Variant("")}}));
  EXPECT_EQ(c->get_DType(), 1);
  EXPECT_EQ(c->get_Import(), 0);
  EXPECT_EQ(c->get_Remark(), "");
  // The code is only upper-cased: the hyphen, space and non-ASCII letter are kept, and the class
  // is marked.
  c->put_Number("prj-1 项");
  EXPECT_EQ(c->get_Number(), "PRJ-1 项") << "no other check is made";
  EXPECT_TRUE(c->get_Modified());
}

TEST_F(ItemClassTest, IsCustomCoversTheUserRanges) {
  const struct {
    int32_t id;
    bool custom;
  } cases[] = {{999, false}, {1000, true}, {1999, true}, {2000, false}, {2999, false},
               {3000, true}, {9999, true}, {10000, false}, {0, false}};
  auto c = ClassOver(nullptr);
  for (const auto& k : cases) {
    c->put_ItemClassID(k.id);
    EXPECT_EQ(c->get_IsCustom(), k.custom) << k.id;
  }
}

TEST_F(ItemClassTest, NameReadsTheColumnOfTheSessionLanguage) {
  const struct {
    const char* language;
    const char* name;
  } cases[] = {{"chs", "项目"}, {"en", "Project"}, {"Cht", "專案"}, {"CHS", "简"}};
  for (const auto& k : cases) {
    // "chs" reads FName, while other languages read FName_ plus the language as written, so "CHS"
    // reads FName_CHS.
    UseLanguage(k.language);
    auto c = ClassOver(Record({{"FName", Variant("项目")}, {"FName_en", Variant("Project")},
                               {"FName_Cht", Variant("專案")}, {"FName_CHS", Variant("简")}}));
    EXPECT_EQ(c->get_Name(), k.name) << k.language;
    EXPECT_EQ(c->get_Name_Chs(), "项目") << k.language;
    c->put_Name("新");
    EXPECT_EQ(c->get_Name_Chs(), "新") << "the let always writes FName";
  }
}

TEST_F(ItemClassTest, CustomPropertiesOfALoadedClassCopyNamesWithoutMarkingThem) {
  VectorPtr descriptions = Descriptions();
  DictionaryPtr record = Record({{"FItemClassID", Variant(1001)}});
  // _PropDesc is stored as an object in the record, so CustomProperties can build its set over it.
  record->SetObject("_PropDesc", descriptions);
  auto c = ClassOver(record);
  std::shared_ptr<CustomPropertySet> set = c->get_CustomProperties();

  ASSERT_EQ(set->get_Count(), 2);
  EXPECT_EQ(set->Item(Variant(2))->get_Name(), "Colour");
  auto copied = ObjectAs<Vector>(c->get_Properties()->GetValue("_PropDesc"));
  for (int32_t i = 1; i <= 2; ++i) {
    DictionaryPtr d = ObjectAs<Dictionary>(copied->Item(i));
    // Each copied description gets FNewName from FName without being marked modified.
    EXPECT_EQ(d->Item("FNewName"), d->Item("FName"));
    EXPECT_FALSE(d->Modified());
  }
  EXPECT_FALSE(c->get_Modified());
  EXPECT_EQ(c->get_CustomProperties(), set) << "kept for later calls";

  // Renaming through the set marks the class; CancelChanges rebuilds the class, which then makes a
  // new set with the original names.
  set->Item(Variant("Colour"))->put_Name("Color");
  EXPECT_TRUE(c->get_Modified()) << "the set reports to the class's change flag";
  c->CancelChanges();
  EXPECT_NE(c->get_CustomProperties(), set) << "a rebuilt class makes a new set";
  EXPECT_EQ(c->get_CustomProperties()->Item(Variant(2))->get_Name(), "Colour");
}

TEST_F(ItemClassTest, CustomPropertiesOfAClassWithoutDescriptionsStartsAnEmptyList) {
  // With no _PropDesc, a new vector with lower bound 1 is stored in the record, which marks the
  // class modified; the set adds into that same vector.
  auto c = ClassOver(Record({{"FItemClassID", Variant(1001)}}));
  EXPECT_EQ(c->get_CustomProperties()->get_Count(), 0);
  EXPECT_TRUE(c->get_Modified());
  auto stored = ObjectAs<Vector>(c->get_Properties()->GetValue("_PropDesc"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->LowerBound(), 1);
  c->get_CustomProperties()->Add(Variant("Owner"));
  EXPECT_EQ(stored->Count(), 1) << "the set works on the record's own vector";
}

TEST_F(ItemClassTest, SaveChangesAnswersZeroOrTheRefusal) {
  auto c = ClassOver(Record({{"FItemClassID", Variant(1001)}}));
  // An unchanged class answers 0 from SaveChanges and sends nothing.
  EXPECT_EQ(CLng(Call(Variant(c), "SaveChanges")), 0);
  EXPECT_TRUE(class_update_->calls().empty()) << "nothing was written";

  // Create answering -1 makes Save return kCreateRefused, keeps -1 as the identifier and reads
  // nothing back; the code is sent upper-cased with the machine name.
  class_update_->On("Create", Variant(-1));
  auto refused = ItemClassSet::New()->CreateNew(Variant("new"));
  EXPECT_EQ(refused->Save(), ItemClass::kCreateRefused);
  EXPECT_EQ(refused->get_ItemClassID(), -1);
  EXPECT_FALSE(class_info_->Called("GetDetail")) << "nothing is read back";
  DictionaryPtr sent = ObjectAs<Dictionary>(class_update_->CallsTo("Create")[0].args[1].value);
  EXPECT_EQ(CStr(sent->Item("FNumber")), "NEW");
  EXPECT_EQ(CStr(sent->Item("MachineName")), "FAKEHOST");

  // When Create answers 1002, Save returns 0 and reads the class back from the server even with
  // table 100 offline, leaving it unmarked.
  class_update_->On("Create", Variant(1002));
  GoOffline();
  auto created = ItemClassSet::New()->CreateNew(Variant("prj"));
  EXPECT_EQ(created->Save(), 0);
  EXPECT_EQ(created->get_ItemClassID(), 1002);
  EXPECT_EQ(class_info_->CallsTo("GetDetail").size(), 1u) << "read back from the server, table 100 offline or not";
  EXPECT_FALSE(class_local_->Called("GetDetail"));
  EXPECT_FALSE(created->get_Modified());
}

TEST_F(ItemClassTest, TheIdentifierLetLeavesTheRecordAndCancelRestoresIt) {
  auto c = ClassOver(Record({{"FItemClassID", Variant(1001)}, {"FName", Variant("项目")}}));
  // The identifier let changes the object but not the record's FItemClassID, so CancelChanges,
  // constructing again from the record, restores 1001.
  c->put_ItemClassID(1005);
  c->put_Remark("x");
  EXPECT_EQ(CLng(c->get_Properties()->GetValue("FItemClassID")), 1001);
  c->CancelChanges();
  EXPECT_EQ(c->get_ItemClassID(), 1001) << "Construct again over the record as read";
  EXPECT_EQ(c->get_Remark(), "");
  EXPECT_FALSE(c->get_Modified());

  // Save then updates and reads back under the let identifier 1005.
  c->put_ItemClassID(1005);
  c->put_Name_en("Project");
  c->Save();
  EXPECT_EQ(class_update_->CallsTo("Update")[0].args[1].value, Variant(1005));
  EXPECT_EQ(class_info_->CallsTo("GetDetail")[0].args[1].value, Variant(1005));
}

TEST_F(ItemClassTest, ReadsFollowTable100AndTheLocalListIgnoresTheSign) {
  ItemClassSet set;
  set.put_Filter("FNumber = 'PRJ'");
  // Online, GetList gets six arguments: the fifth is left Missing and the sixth carries the sign
  // 3; Refresh without a sign sends 0.
  set.Refresh(3);
  RecordedCall online = class_info_->CallsTo("GetList")[0];
  ASSERT_EQ(online.args.size(), 6u);
  EXPECT_TRUE(online.args[4].value.IsMissing()) << "the fifth argument is left out";
  EXPECT_EQ(online.args[5].value, Variant(3));
  EXPECT_EQ(set.get_Count(), 1);
  set.Refresh();
  EXPECT_EQ(class_info_->CallsTo("GetList")[1].args[5].value, Variant(0));

  GoOffline();
  // Offline, the local GetList gets four arguments, so the sign is dropped; IsTableOffline is
  // asked with table 100.
  set.Refresh(3);
  ASSERT_EQ(class_local_->CallsTo("GetList").size(), 1u);
  EXPECT_EQ(class_local_->CallsTo("GetList")[0].args.size(), 4u);
  EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(100));
  EXPECT_EQ(set.get_QueryStatus(), "离线");

  // A class taken from the offline set refreshes locally, and GetF7ShownFields asks the local
  // reader with identifier 1001.
  auto c = set.GetCurrent();
  c->Refresh();
  EXPECT_EQ(c->get_QueryStatus(), "离线");
  class_local_->On("GetShownF7Fields", Variant(Recordset::New({"FName"}, {})));
  EXPECT_EQ(c->GetF7ShownFields()->RecordCount(), 0);
  EXPECT_EQ(class_local_->CallsTo("GetShownF7Fields")[0].args[1].value, Variant(1001));
  EXPECT_FALSE(class_info_->Called("GetShownF7Fields"));
}

TEST_F(ItemClassTest, SetLooksUpChecksCreatesAndRemoves) {
  ItemClassSet set;
  // Codes must match exactly: "PRJ" is found, "prj" and a Boolean are refused, and the Double
  // 1001.0 counts as identifier.
  EXPECT_EQ(set.Item(Variant("PRJ"))->get_ItemClassID(), 1001);
  EXPECT_EQ(ErrorOf([&] { set.Item(Variant("prj")); }), err::kInvalidCall) << "no class has the code prj";
  EXPECT_EQ(ErrorOf([&] { set.Item(Variant(true)); }), err::kInvalidCall);
  EXPECT_EQ(set.Item(Variant(1001.0))->get_Name_Chs(), "项目");

  // A missing key answers 0 with no call to the server.
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_FALSE(class_info_->Called("ExistenceCheck"));
  class_info_->On("ExistenceCheck", Variant(1001));
  // Remove checks the code as a named Number, then calls Delete with the identifier and the
  // machine name, without reloading the list.
  set.Remove(Variant("PRJ"));
  EXPECT_EQ(class_info_->CallsTo("ExistenceCheck")[0].NamedArg("Number"), Variant("PRJ"));
  const RecordedCall del = class_update_->CallsTo("Delete")[0];
  EXPECT_EQ(del.args[1].value, Variant(1001));
  EXPECT_EQ(CStr(del.args[2].value), "FAKEHOST");
  EXPECT_FALSE(class_info_->Called("GetList")) << "the list is not re-read";

  class_info_->On("ExistenceCheck", Variant(0));
  // When the check answers 0, Remove raises kInvalidCall and sends no second Delete.
  EXPECT_EQ(ErrorOf([&] { set.Remove(Variant("XYZ")); }), err::kInvalidCall);
  EXPECT_EQ(class_update_->CallsTo("Delete").size(), 1u);
}

}  // namespace
}  // namespace qxcgl
