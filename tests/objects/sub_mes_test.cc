// Sub-message types and sub-messages: the item components' sub-message
// members, the online/offline choice of each read and QueryStatus.
#include "qxcgl/enumerator.h"
#include "qxcgl/sub_mes_set.h"
#include "qxcgl/sub_mes_type_set.h"
#include "settlement_fixture.h"

namespace qxcgl {
namespace {

// Tests sub-message types and sub-messages against two readers, one for the server and one local,
// that give identical answers, so the only way to tell which source a read used is which reader
// recorded the call. OfflineTables makes the local database report a chosen list of table numbers
// as offline, and TablesAsked returns the table numbers that were queried, in order. Reads go to
// the local reader only when the session is offline and the tables the read depends on are
// reported offline, and QueryStatus reflects the source of the last read. Every create, rename,
// update and delete goes to the update fake, along with the session's machine name and address.
class SubMesTest : public SettlementTest {
 protected:
  SubMesTest() {
    for (const auto& reader : {items_info_, items_local_}) {
      // Both readers get the same answers, so only their recorded calls show which one a read
      // used.
      reader->On("GetSubMesTypeList", RecordingFake::Answer([](std::span<const Arg>) {
                   return Variant(Recordset::New({"FTypeID", "FName"},
                                                 {{Variant(5), Variant("颜色")}, {Variant(600), Variant("尺寸")}}));
                 }));
      // The detail echoes the identifier it was given, so a test can see that a text key such as
      // "600" is passed through unchanged.
      reader->On("GetSubMesTypeDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                   return Variant(Record({{"FTypeID", Variant(CLng(a[1].get()))},
                                          {"FName", Variant(testing::Numbered("type ", CLng(a[1].get())))}}));
                 }));
      reader->On("GetSubMesList", RecordingFake::Answer([](std::span<const Arg>) {
                   return Variant(Recordset::New({"FItemID", "FTypeID", "FNumber", "FName"},
                                                 {{Variant(41), Variant(5), Variant("A1"), Variant("red")},
                                                  {Variant(42), Variant(5), Variant("B2"), Variant("blue")}}));
                 }));
      // Echoes the item identifier and the type from arguments 1 and 2, and names the record after
      // the item.
      reader->On("GetSubMesDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                   return Variant(Record({{"FItemID", Variant(CLng(a[1].get()))},
                                          {"FTypeID", Variant(CLng(a[2].get()))},
                                          {"FName", Variant(testing::Numbered("detail ", CLng(a[1].get())))}}));
                 }));
      // Only the number A1 exists, in whatever type argument 1 asks for; any other number gets
      // Nothing.
      reader->On("GetSubMesDetailByNumber", RecordingFake::Answer([](std::span<const Arg> a) {
                   if (CStr(a[2].get()) != "A1") return Variant::Nothing();
                   return Variant(Record({{"FItemID", Variant(41)}, {"FTypeID", Variant(CLng(a[1].get()))}}));
                 }));
    }
  }

  // The local database reports exactly these tables offline.
  void OfflineTables(std::vector<int32_t> tables) {
    // The list is captured by value, and each answer checks whether argument 0, the table number,
    // is in it.
    local_db_->On("IsTableOffline", RecordingFake::Answer([tables](std::span<const Arg> a) {
                    return Variant(std::find(tables.begin(), tables.end(), CLng(a[0].get())) != tables.end());
                  }));
  }
  // Lists the tables in the order they were asked, so a test can see which tables a read consulted
  // before choosing its source.
  std::vector<int32_t> TablesAsked() const {
    std::vector<int32_t> out;
    for (const RecordedCall& c : local_db_->CallsTo("IsTableOffline")) out.push_back(CLng(c.args[0].value));
    return out;
  }
};

// Slot order matters because late-bound callers reach members by position.
TEST_F(SubMesTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*SubMesType::ClassInfo()),
            (std::vector<std::string>{"ForbiddenOffline get", "QueryStatus get", "RefreshLocalDb", "Construct",
                                      "Refresh", "SaveChanges", "CancelChanges", "TypeID get", "Name get",
                                      "Name let", "UUID get", "UUID let"}));
  EXPECT_EQ(Slots(*SubMesTypeSet::ClassInfo()),
            (std::vector<std::string>{"Filter get", "Filter let", "ForbiddenOffline get", "QueryStatus get",
                                      "RefreshLocalDb", "ExistenceCheck", "Refresh", "RecordSet get", "RecordSet set",
                                      "GetCurrent", "GetNext", "Count get", "Item get", "NewEnum", "CreateNew",
                                      "Remove"}));
  EXPECT_EQ(Slots(*SubMes::ClassInfo()),
            (std::vector<std::string>{"ForbiddenOffline get", "QueryStatus get", "Construct", "Modified get",
                                      "ItemID get", "Properties get", "Refresh", "SaveChanges", "CancelChanges",
                                      "Name get", "Name let", "TypeID get", "TypeID let", "Number get", "Number let",
                                      "sDay get", "sDay let", "Spec get", "Spec let", "UUID get", "UUID let"}));
  EXPECT_EQ(Slots(*SubMesSet::ClassInfo()),
            (std::vector<std::string>{
                "ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get", "Sort let", "TypeID get",
                "TypeID let", "ForbiddenOffline get", "QueryStatus get", "RefreshLocalDb", "Refresh", "RecordSet get",
                "RecordSet set", "GetCurrent", "GetNext", "Count get", "Item get", "NewEnum", "CreateNew", "Remove",
                "ExistenceCheck"}));
}

TEST_F(SubMesTest, ATypeTracksOnlyItsNameAndSavesWithoutReadingBack) {
  auto type = SubMesTypeSet::New()->CreateNew();
  // A new type with no name written has nothing to save, so nothing is created.
  type->SaveChanges();
  EXPECT_EQ(items_update_->creations(), 0);

  items_update_->On("CreateSubMesType", Variant(700));
  type->put_Name("材质");
  // Cancel reverts the written name, so the save that follows sends nothing.
  type->CancelChanges();
  type->SaveChanges();
  EXPECT_EQ(items_update_->creations(), 0) << "cancelled: nothing to send";
  type->put_Name("材质");
  type->SaveChanges();
  // The create sends the name followed by the session's machine name and address. Its answer, 700,
  // becomes the type identifier, and no detail is read back.
  const RecordedCall create = OnlyCall(*items_update_, "CreateSubMesType");
  ASSERT_EQ(create.args.size(), 4u);
  EXPECT_EQ(CStr(create.args[1].value), "材质");
  EXPECT_EQ(CStr(create.args[2].value), "FAKEHOST");
  EXPECT_EQ(CStr(create.args[3].value), "192.0.2.10");
  EXPECT_EQ(type->get_TypeID(), 700);

  // Once the type has an identifier, a changed name goes out as a rename of type 700.
  type->put_Name("面料");
  type->SaveChanges();
  const RecordedCall rename = OnlyCall(*items_update_, "RenameSubMesType");
  ASSERT_EQ(rename.args.size(), 5u);
  EXPECT_EQ(rename.args[1].value, Variant(700));
  EXPECT_EQ(CStr(rename.args[2].value), "面料");
  type->CancelChanges();
  EXPECT_EQ(type->get_Name(), "") << "back to the name of the last Construct";
  EXPECT_FALSE(items_info_->Called("GetSubMesTypeDetail"));

  // UUID accepts a write but still reads back empty.
  LetProp(Variant(type), "UUID", Variant("{x}"));
  EXPECT_EQ(CStr(GetProp(Variant(type), "UUID")), "");
}

TEST_F(SubMesTest, TypeReadsFollowTable11) {
  auto types = SubMesTypeSet::New();
  // The filter is the list call's third argument; the second is passed as Missing.
  types->put_Filter("FTypeID > 0");
  std::vector<std::string> walked;
  for (const Variant& t : Each(Variant(types))) walked.push_back(CStr(GetProp(t, "Name")));
  EXPECT_EQ(walked, (std::vector<std::string>{"颜色", "尺寸"}));
  const RecordedCall list = OnlyCall(*items_info_, "GetSubMesTypeList");
  ASSERT_EQ(list.args.size(), 3u);
  EXPECT_TRUE(list.args[1].value.IsMissing());
  EXPECT_EQ(CStr(list.args[2].value), "FTypeID > 0");
  // The walk leaves the set's current row on the first entry, type 5.
  EXPECT_EQ(types->GetCurrent()->get_TypeID(), 5);

  // Offline with table 11 listed, the type read goes to the local reader.
  GoOffline();
  OfflineTables({11});
  auto type = types->Item(Variant("600"));
  EXPECT_EQ(OnlyCall(*items_local_, "GetSubMesTypeDetail").args[1].value, Variant("600")) << "the key unchanged";
  EXPECT_EQ(type->get_Name(), "type 600");
  EXPECT_EQ(types->get_QueryStatus(), "离线");
  EXPECT_EQ(TablesAsked(), (std::vector<int32_t>{11}));
  // Refresh repeats the read on the same local source.
  type->Refresh();
  EXPECT_EQ(items_local_->CallsTo("GetSubMesTypeDetail").size(), 2u);
  EXPECT_EQ(type->get_QueryStatus(), "离线");

  // Forbidding offline flips both QueryStatus values to online right away, before any read, and
  // the next Refresh goes to the server.
  session::SetForbiddenOffline();
  EXPECT_EQ(type->get_QueryStatus(), "在线");
  EXPECT_EQ(types->get_QueryStatus(), "在线");
  type->Refresh();
  EXPECT_EQ(items_info_->CallsTo("GetSubMesTypeDetail").size(), 1u);
}

TEST_F(SubMesTest, TypeExistenceCheckSearchesAFreshList) {
  SubMesTypeSet types;
  // A double 600.0 matches identifier 600 and a name matches by name; each check fetches the list
  // anew and searches it.
  EXPECT_EQ(types.ExistenceCheck(Variant(600.0)), 600);
  EXPECT_EQ(types.ExistenceCheck(Variant::Missing(), Variant("颜色")), 5);
  EXPECT_EQ(types.ExistenceCheck(Variant(7)), 0);
  // With neither an identifier nor a name the answer is 0.
  EXPECT_EQ(types.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_EQ(items_info_->CallsTo("GetSubMesTypeList").size(), 4u) << "each check reads the list again";
  EXPECT_NE(ErrorOf([&] { types.ExistenceCheck(Variant::Missing(), Variant("O'Neil")); }), 0)
      << "an apostrophe breaks the criterion";
}

TEST_F(SubMesTest, PresetTypesCannotBeRemoved) {
  auto types = SubMesTypeSet::New();
  // The preset bounds are probed from both sides: 21, 499, 601 and 999 are refused with the preset
  // message, while 20, 500, 600 and 1000 are deleted further down.
  for (const int32_t preset : {21, 499, 601, 999}) {
    try {
      types->Remove(Variant(preset));
      ADD_FAILURE() << preset << " was removed";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
      EXPECT_EQ(e.description(), "系统预设数据不能删除。");
    }
  }
  // Text, zero and boolean keys are refused as well, and none of the refusals reaches the update
  // service.
  for (const Variant& key : {Variant("7"), Variant(0), Variant(true)})
    EXPECT_EQ(ErrorOf([&] { types->Remove(key); }), err::kInvalidCall);
  EXPECT_EQ(items_update_->creations(), 0);

  for (const int32_t id : {20, 500, 600, 1000}) types->Remove(Variant(id));
  std::vector<int32_t> deleted;
  for (const RecordedCall& c : items_update_->CallsTo("DeleteSubMesType")) {
    ASSERT_EQ(c.args.size(), 4u);
    deleted.push_back(CLng(c.args[1].value));
  }
  EXPECT_EQ(deleted, (std::vector<int32_t>{20, 500, 600, 1000}));
  EXPECT_EQ(items_info_->CallsTo("GetSubMesTypeList").size(), 4u) << "each delete re-reads the list";
}

TEST_F(SubMesTest, ASubMessageReadsAndWritesThroughItsType) {
  // CreateNew fills in the type, number and name without marking the properties modified, so
  // saving at once sends nothing.
  auto created = SubMesSet::New()->CreateNew(5, Variant("a1"), Variant("red"));
  EXPECT_EQ(created->get_Number(), "a1") << "not upper-cased";
  EXPECT_EQ(created->get_TypeID(), 5);
  EXPECT_FALSE(created->get_Properties()->get_Modified());
  created->SaveChanges();
  EXPECT_EQ(items_update_->creations(), 0);

  items_update_->On("CreateSubMes", Variant(43));
  // Writing sDay and Number marks the object modified, and the save creates it under type 5,
  // sending the property dictionary with the machine name and FDay 30.
  created->put_sDay(30);
  created->put_Number("b3");
  EXPECT_EQ(created->get_Number(), "b3");
  EXPECT_TRUE(CBool(GetProp(Variant(created), "Modified")));
  created->SaveChanges();
  const RecordedCall create = OnlyCall(*items_update_, "CreateSubMes");
  ASSERT_EQ(create.args.size(), 3u);
  EXPECT_EQ(create.args[1].value, Variant(5));
  DictionaryPtr sent = ObjectAs<Dictionary>(create.args[2].value);
  EXPECT_EQ(CStr(sent->Item("MachineName")), "FAKEHOST");
  EXPECT_EQ(CLng(sent->Item("FDay")), 30);
  // The answer 43 becomes the item identifier, and the record is read back with
  // GetSubMesDetail(43, 5).
  EXPECT_EQ(created->get_ItemID(), 43);
  const RecordedCall reread = OnlyCall(*items_info_, "GetSubMesDetail");
  ASSERT_EQ(reread.args.size(), 3u);
  EXPECT_EQ(reread.args[1].value, Variant(43));
  EXPECT_EQ(reread.args[2].value, Variant(5));
  EXPECT_TRUE(CBool(GetProp(Variant(created), "Modified"))) << "the reload sets the mark";

  // Because the reload left the mark set, a second save sends an update with the identifier, the
  // properties object and the type.
  created->SaveChanges();
  const RecordedCall update = OnlyCall(*items_update_, "UpdateSubMes");
  ASSERT_EQ(update.args.size(), 4u);
  EXPECT_EQ(update.args[1].value, Variant(43));
  EXPECT_TRUE(update.args[2].value.IsObject());
  EXPECT_EQ(update.args[3].value, Variant(5));

  // Over builds a sub-message on a bare record; the default member, given a field name, reads that
  // field.
  auto bare = Over<SubMes>(Record({{"FName", Variant("x")}}));
  EXPECT_EQ(bare->get_ItemID(), 0) << "a record without FItemID";
  EXPECT_EQ(CStr(CallDefault(Variant(bare), {"FName"})), "x");
}

TEST_F(SubMesTest, ASubMessageRefreshesFromTheSourceOfTable105) {
  // Offline with only table 105 listed, Refresh reads locally and passes the type as the third
  // argument.
  auto item = Over<SubMes>(Record({{"FItemID", Variant(41)}, {"FTypeID", Variant(5)}}));
  GoOffline();
  OfflineTables({105});
  item->Refresh();
  EXPECT_EQ(OnlyCall(*items_local_, "GetSubMesDetail").args[2].value, Variant(5));
  EXPECT_EQ(TablesAsked(), (std::vector<int32_t>{105}));
  EXPECT_EQ(item->get_QueryStatus(), "离线");
  EXPECT_EQ(item->get_Name(), "detail 41");

  // After a save the record is read back from the server even while offline, and the status turns
  // to online.
  item->put_Spec("10mm");
  item->SaveChanges();
  EXPECT_EQ(items_info_->CallsTo("GetSubMesDetail").size(), 1u) << "a written record is read back from the server";
  EXPECT_EQ(item->get_QueryStatus(), "在线");
}

TEST_F(SubMesTest, TheListIsOfflineOnlyForAKnownTypeWhileTable13IsOffline) {
  const struct {
    std::vector<int32_t> offline_tables;
    int32_t type_id;
    bool local;
  } cases[] = {
      {{11, 13}, 5, true},
      {{13}, 600, true},
      {{13}, 7, false},  // no such type
      {{11}, 5, false},
  };
  // In each case the set's type is set, the session goes offline with the listed tables, and Count
  // fetches the list. It goes to the local reader only when table 13 is offline and the type is
  // one the type list knows (5 or 600). Type 7 is unknown, and a missing table 13 also keeps the
  // list on the server.
  for (const auto& k : cases) {
    SubMesSet set;
    set.put_TypeID(k.type_id);
    GoOffline();
    OfflineTables(k.offline_tables);
    // Clearing the records leaves only the list call made by Count to inspect.
    items_info_->ClearRecord();
    items_local_->ClearRecord();
    set.put_Sort("FNumber");
    EXPECT_EQ(set.get_Count(), 2);
    const auto& reader = k.local ? items_local_ : items_info_;
    const RecordedCall list = OnlyCall(*reader, "GetSubMesList");
    ASSERT_EQ(list.args.size(), 5u);
    EXPECT_EQ(list.args[1].value, Variant(k.type_id));
    EXPECT_EQ(CStr(list.args[4].value), "FNumber");
    EXPECT_EQ(set.get_QueryStatus(), k.local ? "离线" : "在线") << k.type_id;
  }

  // With offline forbidden, the set neither asks the local database nor reads the type list; it
  // reads only the server's list.
  SubMesSet set;
  set.put_TypeID(5);
  session::SetForbiddenOffline();
  local_db_->ClearRecord();
  items_info_->ClearRecord();
  set.Refresh();
  EXPECT_FALSE(local_db_->Called("IsTableOffline"));
  EXPECT_EQ(Members(*items_info_), (std::vector<std::string>{"GetSubMesList"})) << "no type list is read";
}

TEST_F(SubMesTest, ItemReadsByIdentifierOrByNumberInAKnownType) {
  auto set = SubMesSet::New();
  // With no type on the set or in the call, a lookup by number is refused with the set's own
  // error, and the default member called with no arguments fails the same way.
  EXPECT_EQ(ErrorOf([&] { set->Item(0, 0, "A1"); }), SubMesSet::kNoSubMesType);
  EXPECT_EQ(ErrorOf([&] { CallDefault(Variant(set)); }), SubMesSet::kNoSubMesType);
  set->put_TypeID(5);
  // Once a type is set, a default call with neither an identifier nor a number is an invalid call.
  EXPECT_EQ(ErrorOf([&] { CallDefault(Variant(set)); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set->Item(0, 0, "ZZ"); }), err::kInvalidCall) << "no sub-message has the number ZZ";
  EXPECT_EQ(set->Item(0, 0, "A1")->get_ItemID(), 41);
  // Index 1 is the successful A1 lookup using the set's type 5; index 0 was the failed ZZ lookup.
  const RecordedCall by_number = items_info_->CallsTo("GetSubMesDetailByNumber")[1];
  EXPECT_EQ(by_number.args[1].value, Variant(5)) << "the set's type";
  // A type passed to Item takes precedence over the set's type.
  set->Item(0, 600, "A1");
  EXPECT_EQ(items_info_->CallsTo("GetSubMesDetailByNumber")[2].args[1].value, Variant(600));

  // By identifier, the type argument is passed on as given (0 here) and is not replaced by the
  // set's type.
  set->Item(42);
  EXPECT_EQ(OnlyCall(*items_info_, "GetSubMesDetail").args[2].value, Variant(0)) << "the argument as given";

  GoOffline();
  OfflineTables({13});
  local_db_->ClearRecord();
  // For a single sub-message read offline, the tables asked are 13 and then the type identifier;
  // since 600 is not listed, the read stays on the server.
  set->Item(42, 600);
  EXPECT_EQ(TablesAsked(), (std::vector<int32_t>{13, 600}));
  EXPECT_EQ(set->get_QueryStatus(), "在线");
  OfflineTables({13, 600});
  set->Item(42, 600);
  EXPECT_TRUE(items_local_->Called("GetSubMesDetail"));
  EXPECT_EQ(set->get_QueryStatus(), "离线");
}

TEST_F(SubMesTest, ExistenceCheckCreateNewAndRemove) {
  auto set = SubMesSet::New();
  GoOffline();
  // Even offline, ExistenceCheck reads the server's list with only the type and maps a number to
  // its item identifier: B2 gives 42, and C3, being absent, gives 0.
  EXPECT_EQ(set->ExistenceCheck(Variant(5), Variant("B2")), 42);
  EXPECT_EQ(set->ExistenceCheck(Variant(5), Variant("C3")), 0);
  const RecordedCall list = items_info_->CallsTo("GetSubMesList")[0];
  ASSERT_EQ(list.args.size(), 2u) << "always the server's short list";
  EXPECT_EQ(list.args[1].value, Variant(5));
  EXPECT_FALSE(items_local_->Called("GetSubMesList"));

  // Type 0 is refused with the no-type error.
  EXPECT_EQ(ErrorOf([&] { set->CreateNew(0, Variant("A1")); }), SubMesSet::kNoSubMesType);
  auto bare = set->CreateNew(5);
  // Given only a type, the new sub-message holds a single property.
  EXPECT_EQ(bare->get_Properties()->get_Count(), 1);

  // The late-bound Remove with only an identifier sends type 0, the direct call sends type 5, and
  // the fifth argument carries the session's address.
  Call(Variant(set), "Remove", {Variant(42)});
  set->Remove(41, 5);
  const std::vector<RecordedCall> deletes = items_update_->CallsTo("DeleteSubMes");
  ASSERT_EQ(deletes.size(), 2u);
  ASSERT_EQ(deletes[0].args.size(), 5u);
  EXPECT_EQ(deletes[0].args[2].value, Variant(0));
  EXPECT_EQ(deletes[1].args[2].value, Variant(5));
  EXPECT_EQ(CStr(deletes[1].args[4].value), "192.0.2.10");
}

}  // namespace
}  // namespace qxcgl
