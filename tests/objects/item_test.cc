// Item and ItemSet: the per-class and per-item offline decisions, the
// operation log around reads and saves, and the item set's look-ups.
#include "qxcgl/enumerator.h"
#include "qxcgl/item.h"
#include "qxcgl/item_set.h"
#include "refdata_fixture.h"

namespace qxcgl {
namespace {

// Fixture that gives the server item reader and the local one the same canned answers, so a test
// can tell which source was read only by which fake recorded the call.
class ItemTest : public RefDataTest {
 protected:
  ItemTest() {
    for (const auto& reader : {items_info_, items_local_}) {
      reader->On("GetList", RecordingFake::Answer([](std::span<const Arg>) { return Variant(Rows()); }));
      // GetDetail builds its record from the identifier passed as the second argument, so a full
      // read of item 21 is named "detail 21".
      reader->On("GetDetail", RecordingFake::Answer([](std::span<const Arg> a) { return Detail(CLng(a[1].get())); }));
      reader->On("GetDetailByNumber", RecordingFake::Answer([](std::span<const Arg> a) {
                   // Only the code B01 resolves, to item 21; any other code yields Nothing, which
                   // is how tests reach the not-found error.
                   return CStr(a[2].get()) == "B01" ? Detail(21) : Variant::Nothing();
                 }));
    }
  }

  // Two items of class 5; the list rows carry their list names.
  static RecordsetPtr Rows() {
    // The list rows are named "row N" while detail reads are named "detail N", so a test can see
    // whether an item came from a list row or from a full detail read.
    return Recordset::New({"FItemID", "FItemClassID", "FNumber", "FName"},
                          {{Variant(21), Variant(5), Variant("B01"), Variant("row 21")},
                           {Variant(22), Variant(5), Variant("B02"), Variant("row 22")}});
  }
  // Every detail record has class 5 and code B01, whatever identifier is asked for; only FItemID
  // and FName follow the identifier.
  static Variant Detail(int32_t id) {
    return Variant(Record({{"FItemID", Variant(id)},
                           {"FItemClassID", Variant(5)},
                           {"FNumber", Variant("B01")},
                           {"FName", Variant(testing::Numbered("detail ", id))}}));
  }
  // A null record is accepted here, as the default-member check shows.
  static std::shared_ptr<Item> ItemOver(DictionaryPtr record) {
    auto item = Item::New();
    item->Construct(record, nullptr);
    return item;
  }
};

// The whole slot list is compared in order, so any change in member order or count fails this
// test.
TEST_F(ItemTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*Item::ClassInfo()),
            (std::vector<std::string>{"ForbiddenOffline get", "QueryStatus get", "Construct", "ItemID get",
                                      "Properties get", "Refresh", "SaveChanges", "CancelChanges", "Number get",
                                      "Number let", "Name get", "Name let", "FullName get", "Deleted get",
                                      "Deleted let", "ItemClassID get", "ParentID get", "Level get", "Detail get",
                                      "ChkUserID get", "UNDetail let", "UUID get", "UUID let", "ItemModel get",
                                      "HelpCode get", "HelpCode let", "ItemID let"}));
  EXPECT_EQ(Slots(*ItemSet::ClassInfo()),
            (std::vector<std::string>{
                "ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get", "Sort let",
                "ItemClassID get", "ItemClassID let", "ForbiddenOffline get", "QueryStatus get", "RefreshLocalDb",
                "Refresh", "Parameters get", "Parameters set", "RecordSet get", "RecordSet set", "GetCurrent",
                "GetNext", "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
  // Calling the item with no member name and one argument fails with kNoSuchMember, which shows
  // Item exposes no default member.
  EXPECT_EQ(ErrorOf([&] { CallDefault(Variant(ItemOver(nullptr)), {Variant("FName")}); }), err::kNoSuchMember)
      << "Properties is not the default member";
}

TEST_F(ItemTest, WriteRules) {
  // The record starts with FUNDetail true so the false write below can be seen to remove the key
  // rather than store false.
  auto item = ItemOver(Record({{"FUNDetail", Variant(true)}}));
  // Only the ASCII letters are upper-cased: "ab-１ｃ" becomes "AB-１ｃ", and the full-width characters
  // are kept as written.
  item->put_Number("ab-１ｃ");
  EXPECT_EQ(item->get_Number(), "AB-１ｃ") << "full-width letters stay as written";

  // Writing false removes the FUNDetail key; writing true stores the boolean true.
  item->put_UNDetail(false);
  EXPECT_FALSE(item->get_Properties()->Lookup("FUNDetail"));
  item->put_UNDetail(true);
  EXPECT_EQ(item->get_Properties()->get_Dictionary()->Item("FUNDetail"), Variant(true));

  // This braced identifier text is 38 characters long and is accepted; the assertion guards the
  // length of the test's own constant.
  const std::string guid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  ASSERT_EQ(guid.size(), 38u);
  item->put_UUID(guid);
  EXPECT_EQ(item->get_UUID(), guid);
  // One extra character makes 39, which is refused with kInvalidCall from source QXCGL.Item.UUID;
  // the check after the catch shows the earlier value is kept.
  try {
    item->put_UUID(guid + "x");
    FAIL() << "a UUID of 39 characters is refused";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kInvalidCall);
    EXPECT_EQ(e.source(), "QXCGL.Item.UUID");
    EXPECT_EQ(e.description(), "全球未已识别符号格式不正确。");
  }
  EXPECT_EQ(item->get_UUID(), guid);
  // The record has no such fields, so Detail reads false and Level reads zero.
  EXPECT_FALSE(item->get_Detail());
  EXPECT_EQ(item->get_Level(), 0);
}

TEST_F(ItemTest, ConstructKeepsTheClassAndLeavesTheRecordToSend) {
  // A record without FItemID gives ItemID 0, while FItemClassID 5 becomes the class; the
  // properties start marked modified.
  auto item = ItemOver(Record({{"FItemClassID", Variant(5)}, {"FName", Variant("Bolt")}}));
  EXPECT_EQ(item->get_ItemID(), 0);
  EXPECT_EQ(item->get_ItemClassID(), 5);
  EXPECT_TRUE(item->get_Properties()->get_Modified());
  // Constructing again with a null record keeps class 5 from the earlier record rather than
  // resetting it.
  item->Construct(nullptr, nullptr);
  EXPECT_EQ(item->get_ItemClassID(), 5) << "no record leaves the class";

  auto stored = ItemOver(ObjectAs<Dictionary>(Detail(21)));
  // The let changes only the identifier the item keeps: FItemID still reads 21, yet Update
  // receives 30 as its second argument.
  stored->put_ItemID(30);
  EXPECT_EQ(CLng(stored->get_Properties()->GetValue("FItemID")), 21) << "the let changes only the kept identifier";
  // Update is called although no property was written since construction.
  stored->SaveChanges();
  ASSERT_EQ(items_update_->CallsTo("Update").size(), 1u) << "sent though no property was written";
  EXPECT_EQ(items_update_->CallsTo("Update")[0].args[1].value, Variant(30));
}

TEST_F(ItemTest, RefreshIsLoggedAndReadsLocallyOnlyALocalItem) {
  auto item = ItemOver(ObjectAs<Dictionary>(Detail(21)));
  // With the session offline, the item is read locally only when IsItemLocal, asked with
  // identifier 21, answers true.
  GoOffline();
  local_db_->On("IsItemLocal", Variant(true));
  item->Refresh();
  ASSERT_EQ(items_local_->CallsTo("GetDetail").size(), 1u);
  EXPECT_EQ(items_local_->CallsTo("GetDetail")[0].args.size(), 2u);
  EXPECT_EQ(local_db_->CallsTo("IsItemLocal")[0].args[0].value, Variant(21));
  EXPECT_EQ(item->get_QueryStatus(), "离线");
  // Refresh opens a log entry named QXCGL.Item.Refresh and ends it once, with 7 as the first
  // argument.
  EXPECT_EQ(CStr(logger_->CallsTo("LogStart")[0].args[0].value), "QXCGL.Item.Refresh");
  ASSERT_EQ(logger_->CallsTo("LogEnd").size(), 1u);
  EXPECT_EQ(logger_->CallsTo("LogEnd")[0].args[0].value, Variant(7));

  // When the item is not local, the same offline Refresh reads from the server and the status
  // switches to the online text.
  local_db_->On("IsItemLocal", Variant(false));
  item->Refresh();
  EXPECT_EQ(items_info_->CallsTo("GetDetail").size(), 1u);
  EXPECT_EQ(item->get_QueryStatus(), "在线");

  // Once offline use is forbidden for the session, Refresh goes to the server without asking
  // IsItemLocal; clearing the record first lets the test prove that call never happened.
  session::SetForbiddenOffline();
  local_db_->ClearRecord();
  item->Refresh();
  EXPECT_FALSE(local_db_->Called("IsItemLocal")) << "ForbiddenOffline decides without asking";
  EXPECT_EQ(items_info_->CallsTo("GetDetail").size(), 2u);
}

TEST_F(ItemTest, RefreshShowsItsErrorsInsteadOfRaisingThem) {
  // A server read that raises error 3021 does not throw out of Refresh: its description goes to
  // the environment's messages, the edited name survives, and no LogEnd is written.
  auto item = ItemOver(ObjectAs<Dictionary>(Detail(21)));
  item->put_Name("edited");
  items_info_->Raises("GetDetail", 3021, "no current record");
  EXPECT_NO_THROW(item->Refresh());
  EXPECT_EQ(env_.messages(), (std::vector<std::string>{"no current record"}));
  EXPECT_EQ(item->get_Name(), "edited") << "the item keeps its state";
  EXPECT_FALSE(logger_->Called("LogEnd")) << "the entry of a failed read is not ended";
}

TEST_F(ItemTest, SaveOfANewItemCreatesItInTheClassOfItsRecord) {
  // The 21 returned by Create becomes the new item's identifier.
  items_update_->On("Create", Variant(21));
  ItemSet set;
  // The set's class is 9 but CreateNew is given 5, and Create later receives 5, the class written
  // in the item's own record.
  set.put_ItemClassID(9);
  // Unlike put_Number, CreateNew keeps the lower-case code "b01" unchanged.
  auto item = set.CreateNew(5, 3, Variant("b01"), Variant("Bolt"));
  EXPECT_EQ(item->get_Number(), "b01") << "CreateNew stores the code as given";
  EXPECT_EQ(item->get_ParentID(), 3);
  // Even offline with the item marked local, the save reads the new item back from the server, not
  // from the local reader.
  GoOffline();
  local_db_->On("IsItemLocal", Variant(true));
  Call(Variant(item), "SaveChanges");

  // Create receives three arguments: the class 5 second, and third a dictionary whose MachineName
  // is the fixture's host name.
  const RecordedCall create = items_update_->CallsTo("Create")[0];
  ASSERT_EQ(create.args.size(), 3u);
  EXPECT_EQ(create.args[1].value, Variant(5));
  EXPECT_EQ(CStr(ObjectAs<Dictionary>(create.args[2].value)->Item("MachineName")), "FAKEHOST");
  EXPECT_EQ(item->get_ItemID(), 21);
  EXPECT_TRUE(items_info_->Called("GetDetail")) << "the new item is read back from the server";
  EXPECT_FALSE(items_local_->Called("GetDetail"));
  EXPECT_EQ(item->get_Name(), "detail 21");
  // The save's log entry is opened first, then the entry of the Refresh it runs inside; both
  // entries are ended.
  std::vector<std::string> logged;
  for (const RecordedCall& c : logger_->CallsTo("LogStart")) logged.push_back(CStr(c.args[0].value));
  EXPECT_EQ(logged, (std::vector<std::string>{"QXCGL.Item.SaveChanges", "QXCGL.Item.Refresh"}));
  EXPECT_EQ(logger_->CallsTo("LogEnd").size(), 2u);

  // CreateNew with class 0 fails with kNoItemClass.
  EXPECT_EQ(ErrorOf([&] { set.CreateNew(0, 3); }), ItemSet::kNoItemClass);
}

TEST_F(ItemTest, TheListOfAClassIsOfflineByItsOwnTest) {
  // Each case gives the class, the switch text, the answer of IsTableOffline and where the list
  // should be read. For class 100 the switch alone decides and IsTableOffline is never asked;
  // class 5 reads locally only under OFFLINE with the table offline.
  const struct {
    int32_t item_class;
    const char* switch_text;
    bool table_offline;
    bool read_locally;
  } cases[] = {
      {100, "OFFLINE", false, true},  // the switch alone decides for class 100
      {100, "ONLINE", true, false},
      {5, "OFFLINE", true, true},
      {5, "OFFLINE", false, false},
      {5, "ONLINE", true, false},
  };
  for (const auto& k : cases) {
    ItemSet set;
    set.put_ItemClassID(k.item_class);
    SetSwitch(k.switch_text);
    local_db_->On("IsTableOffline", Variant(k.table_offline));
    // Clearing the records each round makes the call counts and the first IsTableOffline call
    // belong to the current case.
    local_db_->ClearRecord();
    items_info_->ClearRecord();
    items_local_->ClearRecord();
    set.Refresh();
    const auto& reader = k.read_locally ? items_local_ : items_info_;
    ASSERT_EQ(reader->CallsTo("GetList").size(), 1u) << k.item_class << k.switch_text << k.table_offline;
    const RecordedCall list = reader->CallsTo("GetList")[0];
    // GetList receives six arguments: the class second and, with no Parameters set, Nothing sixth.
    ASSERT_EQ(list.args.size(), 6u);
    EXPECT_EQ(list.args[1].value, Variant(k.item_class));
    EXPECT_TRUE(list.args[5].value.IsNothing());
    EXPECT_EQ(set.get_QueryStatus(), k.read_locally ? "离线" : "在线");
    if (k.item_class == 100) {
      EXPECT_FALSE(local_db_->Called("IsTableOffline"));
    } else if (std::string(k.switch_text) == "OFFLINE") {
      // For class 5 under OFFLINE, the table asked about is 5, the class itself.
      EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(5));
    }
  }
}

TEST_F(ItemTest, RefreshReadsABillOfMaterialsListOnlineAndKeepsTheOldListOpen) {
  ItemSet set;
  set.put_ItemClassID(5);
  auto parameters = Dictionary::New();
  // Parameters assigned by reference reach GetList as its sixth argument.
  set.putref_Parameters(parameters);
  set.Refresh();
  RecordsetPtr first = set.get_RecordSet();
  EXPECT_EQ(items_info_->CallsTo("GetList")[0].args[5].value, Variant(parameters));

  GoOffline();
  // A filter that names IcBomChild sends the list read to the server even while offline.
  set.put_Filter("FItemID IN (SELECT x FROM IcBomChild)");
  set.Refresh();
  EXPECT_EQ(items_info_->CallsTo("GetList").size(), 2u);
  EXPECT_FALSE(items_local_->Called("GetList"));
  // The earlier recordset is still open after the second Refresh; the set now holds a different
  // one.
  EXPECT_TRUE(first->IsOpen()) << "the list held before is dropped, not closed";
  EXPECT_NE(set.get_RecordSet(), first);
}

TEST_F(ItemTest, ItemReadsByIdentifierOrByCodeInAKnownClass) {
  ItemSet set;
  // A read by code needs a class: with none given and none on the set it fails with kNoItemClass,
  // and an empty code fails with kInvalidCall. Neither case reaches GetDetailByNumber.
  EXPECT_EQ(ErrorOf([&] { set.Item(0, 0, "B01"); }), ItemSet::kNoItemClass);
  EXPECT_EQ(ErrorOf([&] { set.Item(0, 5, ""); }), err::kInvalidCall);
  EXPECT_FALSE(items_info_->Called("GetDetailByNumber"));

  // A read by identifier passes its extra arguments on: GetDetail receives four arguments, the
  // third true and the fourth "F".
  auto by_id = set.Item(21, 0, "", true, "F");
  const RecordedCall detail = items_info_->CallsTo("GetDetail")[0];
  ASSERT_EQ(detail.args.size(), 4u);
  EXPECT_EQ(detail.args[2].value, Variant(true));
  EXPECT_EQ(CStr(detail.args[3].value), "F");
  EXPECT_EQ(by_id->get_Name(), "detail 21");

  // With class 0 in the call, the set's class 5 is sent; an explicit 7 is sent in its place.
  set.put_ItemClassID(5);
  EXPECT_EQ(set.Item(0, 0, "B01")->get_ItemID(), 21);
  const RecordedCall number = items_info_->CallsTo("GetDetailByNumber")[0];
  EXPECT_EQ(number.args[1].value, Variant(5)) << "the set's class";
  set.Item(0, 7, "B01");
  EXPECT_EQ(items_info_->CallsTo("GetDetailByNumber")[1].args[1].value, Variant(7));
  // The fake answers Nothing for ZZ, and Item turns that into kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { set.Item(0, 0, "ZZ"); }), err::kInvalidCall) << "no item has the code ZZ";

  // The item itself is read locally, but QueryStatus reflects a fresh list check; here
  // IsTableOffline answers false, so the status is the online text.
  GoOffline();
  local_db_->On("IsItemLocal", Variant(true));
  local_db_->On("IsTableOffline", Variant(false));
  set.Item(22);
  EXPECT_TRUE(items_local_->Called("GetDetail"));
  EXPECT_EQ(set.get_QueryStatus(), "在线") << "the status tells of the class's list, asked afresh";
}

TEST_F(ItemTest, GetCurrentReadsInFullWhileTheEnumeratorUsesTheRows) {
  ItemSet set;
  set.put_ItemClassID(5);
  // GetNext returns the item under the cursor and then moves on, so GetCurrent next sees item 22.
  // GetCurrent(true) passes true as the third GetDetail argument, and past the last row it fails
  // with kInvalidCall.
  EXPECT_EQ(set.GetNext()->get_Name(), "detail 21");
  EXPECT_EQ(set.GetCurrent(true)->get_Name(), "detail 22");
  EXPECT_EQ(items_info_->CallsTo("GetDetail")[1].args[2].value, Variant(true));
  set.GetNext();
  EXPECT_EQ(ErrorOf([&] { set.GetCurrent(); }), err::kInvalidCall);

  items_info_->ClearRecord();
  std::vector<std::string> names;
  // Enumerating a fresh set builds items straight from the list rows, so the names are "row N" and
  // GetDetail is never called.
  for (const Variant& v : Each(Variant(std::make_shared<ItemSet>()))) names.push_back(CStr(GetProp(v, "Name")));
  EXPECT_EQ(names, (std::vector<std::string>{"row 21", "row 22"}));
  EXPECT_FALSE(items_info_->Called("GetDetail"));
}

TEST_F(ItemTest, ExistenceCheckAndRemoveAlwaysAskTheServer) {
  ItemSet set;
  set.put_ItemClassID(5);
  // With the identifier missing and no code, the result is 0 and no server ExistenceCheck is made,
  // yet the reader is still created once.
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_FALSE(items_info_->Called("ExistenceCheck"));
  EXPECT_EQ(items_info_->creations(), 1) << "the reader is made all the same";

  items_info_->On("ExistenceCheck", Variant(21));
  GoOffline();
  // Offline does not matter here: the server reader answers. A check by code sends three
  // arguments, with ItemClassID 5 taken from the set and Number B01.
  EXPECT_EQ(CLng(Call(Variant(ItemSet::New()), "ExistenceCheck", {Named("Number", Variant("B01"))})), 21);
  set.ExistenceCheck(Variant::Missing(), 0, Variant("B01"));
  const RecordedCall by_code = items_info_->CallsTo("ExistenceCheck")[1];
  ASSERT_EQ(by_code.args.size(), 3u);
  EXPECT_EQ(by_code.NamedArg("ItemClassID"), Variant(5));
  EXPECT_EQ(by_code.NamedArg("Number"), Variant("B01"));
  // A check by identifier alone sends two arguments.
  set.ExistenceCheck(Variant(22));
  EXPECT_EQ(items_info_->CallsTo("ExistenceCheck")[2].args.size(), 2u);

  // Remove sends Delete with four arguments, the identifier second, and does not read the list
  // again.
  set.Remove(22);
  const RecordedCall del = items_update_->CallsTo("Delete")[0];
  ASSERT_EQ(del.args.size(), 4u);
  EXPECT_EQ(del.args[1].value, Variant(22));
  EXPECT_EQ(CStr(del.args[3].value), "192.0.2.10");
  EXPECT_FALSE(items_info_->Called("GetList"));
}

}  // namespace
}  // namespace qxcgl
