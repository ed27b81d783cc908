// StockPlaceGroup and StockPlaceGroupSet: groups written through the group
// members of the stock-place components, the code and the name apart.
#include "qxcgl/enumerator.h"
#include "qxcgl/stock_place_group.h"
#include "qxcgl/stock_place_group_set.h"
#include "refdata_fixture.h"

namespace qxcgl {
namespace {

class StockPlaceGroupTest : public RefDataTest {
 protected:
  StockPlaceGroupTest() {
    // The group list holds a single row, group 8 with code "WH".
    place_info_->On("GetSPGroupList", RecordingFake::Answer([](std::span<const Arg>) {
                      return Variant(Recordset::New({"FSPGroupID", "FNumber", "FName"},
                                                    {{Variant(8), Variant("WH"), Variant("仓储")}}));
                    }));
    // GetGroupDetail echoes the asked identifier and puts it into the name, so a test can tell
    // which identifier was read.
    place_info_->On("GetGroupDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                      const int32_t id = CLng(a[1].get());
                      return Variant(Record({{"FSPGroupID", Variant(id)},
                                             {"FNumber", Variant("WH")},
                                             {"FName", Variant(testing::Numbered("group ", id))}}));
                    }));
    // An empty stock-place list, for the refresh that GetSPSet makes.
    place_info_->On("GetList", Variant(Recordset::New({"FSPID", "Default"}, {})));
  }

  static std::shared_ptr<StockPlaceGroup> GroupOver(DictionaryPtr record) {
    auto group = StockPlaceGroup::New();
    group->Construct(record, nullptr);
    return group;
  }
};

TEST_F(StockPlaceGroupTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*StockPlaceGroup::ClassInfo()),
            (std::vector<std::string>{"Construct", "Refresh", "SaveChanges", "Modified get", "CancelChanges",
                                      "GroupID get", "Name get", "Name let", "Number get", "Number let",
                                      "Deleted get", "Deleted let", "DefaultSPID get", "DefaultSPID let",
                                      "ExistenceCheck", "GetSPSet"}));
  EXPECT_EQ(Slots(*StockPlaceGroupSet::ClassInfo()),
            (std::vector<std::string>{"Refresh", "RecordSet get", "RecordSet set", "GetCurrent", "GetNext",
                                      "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
  // Unlike the ledger lists, the error here is kNoSuchMember.
  EXPECT_EQ(ErrorOf([] { CallDefault(Variant(StockPlaceGroupSet::New()), {Variant(8)}); }), err::kNoSuchMember)
      << "Item is not the default member";
}

TEST_F(StockPlaceGroupTest, SavingSendsTheCodeAndTheNameInTheirOwnOrder) {
  // CreateSPGroup answers 9, the new group's identifier.
  place_update_->On("CreateSPGroup", Variant(9));
  auto created = StockPlaceGroupSet::New()->CreateNew();
  EXPECT_EQ(created->get_Deleted(), 0);
  created->put_Number("rm");
  created->put_Name("原料");
  created->SaveChanges();
  const RecordedCall create = place_update_->CallsTo("CreateSPGroup")[0];
  // CreateSPGroup takes five arguments: the code at 1, as typed, the name at 2 and the machine
  // name at 3.
  ASSERT_EQ(create.args.size(), 5u);
  EXPECT_EQ(CStr(create.args[1].value), "rm") << "code first, stored unchanged";
  EXPECT_EQ(CStr(create.args[2].value), "原料");
  EXPECT_EQ(CStr(create.args[3].value), "FAKEHOST");
  // After creating, the group reads itself back under 9, so its name now comes from GetGroupDetail
  // and it is unmarked again.
  EXPECT_EQ(created->get_GroupID(), 9);
  EXPECT_EQ(place_info_->CallsTo("GetGroupDetail")[0].args[1].value, Variant(9));
  EXPECT_EQ(created->get_Name(), "group 9") << "read back under its new identifier";
  EXPECT_FALSE(created->get_Modified());

  // Changing only DefaultSPID marks the group; the save then calls UpdateSPGroup with six
  // arguments: identifier, name, then code, the reverse of the create order.
  created->put_DefaultSPID(31);
  EXPECT_TRUE(created->get_Modified());
  created->SaveChanges();
  const RecordedCall update = place_update_->CallsTo("UpdateSPGroup")[0];
  ASSERT_EQ(update.args.size(), 6u);
  EXPECT_EQ(update.args[1].value, Variant(9));
  EXPECT_EQ(CStr(update.args[2].value), "group 9") << "name before code";
  EXPECT_EQ(CStr(update.args[3].value), "WH");
  // The machine name is passed as an argument only and never written into the group's properties.
  EXPECT_FALSE(created->get_Properties()->Lookup("MachineName")) << "the record itself is not sent";
}

TEST_F(StockPlaceGroupTest, TheIdentifierIsTheRecordsOwn) {
  auto group = GroupOver(Record({{"FSPGroupID", Variant(8)}}));
  // FSPGroupID written through the Properties bag is the identifier Refresh uses: it asks for 12,
  // not 8.
  group->get_Properties()->get_Item(Variant("FSPGroupID"))->put_Value(Variant(12));
  group->Refresh();
  EXPECT_EQ(place_info_->CallsTo("GetGroupDetail")[0].args[1].value, Variant(12));
  EXPECT_EQ(group->get_Name(), "group 12");

  // GetSPSet filters stock places by the group's current identifier and returns a set already
  // refreshed by one GetList call.
  auto places = group->GetSPSet();
  EXPECT_EQ(places->get_Filter(), " FSPGroupID = 12 ");
  EXPECT_TRUE(places->get_RecordSet()) << "refreshed";
  EXPECT_EQ(place_info_->CallsTo("GetList").size(), 1u);
}

TEST_F(StockPlaceGroupTest, SetLooksUpByIdentifierOrCode) {
  auto set = StockPlaceGroupSet::New();
  // GetSPGroupID turns a code into an identifier; for an unknown code it answers 0, and the detail
  // for 0 is still read, giving GroupID 0 and no error.
  place_info_->On("GetSPGroupID", Variant(0));
  EXPECT_EQ(set->Item(Variant("ZZ"))->get_GroupID(), 0);
  EXPECT_EQ(place_info_->CallsTo("GetGroupDetail")[0].args[1].value, Variant(0)) << "an unknown code asks for 0";
  // An empty argument raises kInvalidCall, while a double 8.0 is taken as identifier 8.
  EXPECT_EQ(ErrorOf([&] { set->Item(Variant()); }), err::kInvalidCall);
  EXPECT_EQ(set->Item(Variant(8.0))->get_Name(), "group 8");

  // With the identifier missing and no code, ExistenceCheck returns 0 without calling the server;
  // with a code it passes the missing identifier and the code as arguments 1 and 2.
  EXPECT_EQ(set->ExistenceCheck(Variant::Missing()), 0);
  EXPECT_FALSE(place_info_->Called("SPGroupExistenceCheck"));
  set->ExistenceCheck(Variant::Missing(), Variant("WH"));
  const RecordedCall by_code = place_info_->CallsTo("SPGroupExistenceCheck")[0];
  ASSERT_EQ(by_code.args.size(), 3u);
  EXPECT_TRUE(by_code.args[1].value.IsMissing());
  EXPECT_EQ(CStr(by_code.args[2].value), "WH");
}

TEST_F(StockPlaceGroupTest, RemoveRereadsTheListAndTheRecordSetReadsItFirst) {
  auto set = StockPlaceGroupSet::New();
  // The RecordSet getter reads the list first when none is held: one GetSPGroupList call.
  RecordsetPtr first = set->get_RecordSet();
  ASSERT_TRUE(first);
  EXPECT_EQ(set->get_Count(), 1);
  EXPECT_EQ(place_info_->CallsTo("GetSPGroupList").size(), 1u);

  // The code "WH" resolves to 8 through GetSPGroupID; DeleteSPGroup gets five arguments, the
  // identifier at 1 and Remove's second argument, 0 when left out, at 4.
  place_info_->On("GetSPGroupID", Variant(8));
  set->Remove(Variant("WH"));
  const RecordedCall del = place_update_->CallsTo("DeleteSPGroup")[0];
  ASSERT_EQ(del.args.size(), 5u);
  EXPECT_EQ(del.args[1].value, Variant(8));
  EXPECT_EQ(del.args[4].value, Variant(0));
  // A late-bound call passes 1 to position 4; each Remove rereads the list, so there are three
  // list reads and the first recordset is closed.
  Call(Variant(set), "Remove", {Variant(8), Variant(1)});
  EXPECT_EQ(place_update_->CallsTo("DeleteSPGroup")[1].args[4].value, Variant(1));
  EXPECT_EQ(place_info_->CallsTo("GetSPGroupList").size(), 3u);
  EXPECT_FALSE(first->IsOpen());

  place_info_->On("GetSPGroupID", Variant(0));
  // A code that resolves to 0 raises kInvalidCall and sends no delete.
  EXPECT_EQ(ErrorOf([&] { set->Remove(Variant("ZZ")); }), err::kInvalidCall);
  EXPECT_EQ(place_update_->CallsTo("DeleteSPGroup").size(), 2u);

  std::vector<std::string> names;
  // The name comes from the list row; a GetGroupDetail read would give "group 8".
  for (const Variant& v : Each(Variant(set))) names.push_back(ObjectAs<StockPlaceGroup>(v)->get_Name());
  EXPECT_EQ(names, (std::vector<std::string>{"仓储"}));
}

}  // namespace
}  // namespace qxcgl
