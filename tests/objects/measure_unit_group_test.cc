// MeasureUnitGroup and MeasureUnitGroupSet: a group of plain fields written
// through the group members of the unit components.
#include "qxcgl/enumerator.h"
#include "qxcgl/measure_unit_group.h"
#include "qxcgl/measure_unit_group_set.h"
#include "refdata_fixture.h"

namespace qxcgl {
namespace {

// Fixture that gives the server unit reader and the local one the same group list, plus a detail
// whose FDefaultUnit is Null, so tests can see how Null is read.
class MeasureUnitGroupTest : public RefDataTest {
 protected:
  MeasureUnitGroupTest() {
    for (const auto& reader : {unit_info_, unit_local_}) {
      reader->On("GetUnitGroupList", RecordingFake::Answer([](std::span<const Arg>) { return Variant(Rows()); }));
      reader->On("GetUnitGroupDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                   // The key is converted with CLng, so the text key "4" gives group 4; the name
                   // and default unit 12 are the same for every key.
                   return Variant(Record({{"FUnitGroupID", Variant(CLng(a[1].get()))},
                                          {"FName", Variant("重量")},
                                          {"FDefaultUnitID", Variant(12)},
                                          {"FDefaultUnit", Variant::Null()}}));
                 }));
    }
  }

  // Weight (4, default unit 12 kg) and length (5, no default unit).
  static RecordsetPtr Rows() {
    // Group 4 has default unit 12 with text kg; group 5 has Null in both fields, and its Null unit
    // identifier reads as 0 when the set is walked.
    return Recordset::New({"FUnitGroupID", "FName", "FDefaultUnitID", "FDefaultUnit"},
                          {{Variant(4), Variant("重量"), Variant(12), Variant("kg")},
                           {Variant(5), Variant("长度"), Variant::Null(), Variant::Null()}});
  }
  // Every group built here has default unit 12 and text kg; the name given is the one
  // CancelChanges later restores.
  static std::shared_ptr<MeasureUnitGroup> Group(int32_t id, const char* name) {
    auto group = MeasureUnitGroup::New();
    group->Construct(nullptr, id, name, 12, Variant("kg"));
    return group;
  }
};

TEST_F(MeasureUnitGroupTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*MeasureUnitGroup::ClassInfo()),
            (std::vector<std::string>{"ForbiddenOffline get", "QueryStatus get", "Construct", "Refresh",
                                      "SaveChanges", "CancelChanges", "GroupID get", "Name get", "Name let",
                                      "DefaultUnitID get", "DefaultUnit get", "SetDefaultUnit", "GetDefaultUnit",
                                      "ExistenceCheck", "AdjustCoefficient", "UUID get", "UUID let"}));
  EXPECT_EQ(Slots(*MeasureUnitGroupSet::ClassInfo()),
            (std::vector<std::string>{"ForbiddenOffline get", "QueryStatus get", "RefreshLocalDb", "Refresh",
                                      "RecordSet get", "RecordSet set", "GetCurrent", "GetNext", "Count get",
                                      "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
}

TEST_F(MeasureUnitGroupTest, AdjustCoefficientChecksTheFactorBeforeAnyCall) {
  auto group = Group(4, "重量");
  // Zero and one third are both refused with kInvalidFactor; a factor of 1 returns without any
  // call, since the update component is never created.
  for (double refused : {0.0, 1.0 / 3}) {
    EXPECT_EQ(ErrorOf([&] { group->AdjustCoefficient(refused); }), MeasureUnitGroup::kInvalidFactor) << refused;
  }
  group->AdjustCoefficient(1);
  EXPECT_EQ(unit_update_->creations(), 0);

  // AdjustCoefficient receives four arguments: group 4, the factor, and the division flag fourth,
  // which is true when bDivision is named true and false when it is omitted.
  Call(Variant(group), "AdjustCoefficient", {Variant(2.5), Named("bDivision", Variant(true))});
  const RecordedCall call = unit_update_->CallsTo("AdjustCoefficient")[0];
  ASSERT_EQ(call.args.size(), 4u);
  EXPECT_EQ(call.args[1].value, Variant(4));
  EXPECT_EQ(call.args[2].value, Variant(2.5));
  EXPECT_EQ(call.args[3].value, Variant(true));
  Call(Variant(group), "AdjustCoefficient", {Variant(1000)});
  EXPECT_EQ(unit_update_->CallsTo("AdjustCoefficient")[1].args[3].value, Variant(false));
}

TEST_F(MeasureUnitGroupTest, OnlyARenameIsSavedAndCancelRestoresTheConstructedName) {
  auto group = Group(4, "重量");
  // Saving an untouched group does not even create the update component.
  group->SaveChanges();
  EXPECT_EQ(unit_update_->creations(), 0);

  // A rename sends RenameUnitGroup with five arguments: group 4, the new name, then the host name.
  group->put_Name("质量");
  group->SaveChanges();
  const RecordedCall rename = unit_update_->CallsTo("RenameUnitGroup")[0];
  ASSERT_EQ(rename.args.size(), 5u);
  EXPECT_EQ(rename.args[1].value, Variant(4));
  EXPECT_EQ(CStr(rename.args[2].value), "质量");
  EXPECT_EQ(CStr(rename.args[3].value), "FAKEHOST");
  // The first save cleared the rename flag, so a second save sends nothing.
  group->SaveChanges();
  EXPECT_EQ(unit_update_->CallsTo("RenameUnitGroup").size(), 1u) << "the save cleared the flag";
  // CancelChanges restores the name of the last Construct even after a saved rename, and the group
  // is not read back.
  group->CancelChanges();
  EXPECT_EQ(group->get_Name(), "重量") << "the name of the last Construct, saved or not";
  EXPECT_FALSE(unit_info_->Called("GetUnitGroupDetail")) << "a saved group is not read back";

  // The 6 returned by CreateUnitGroup becomes the new group's identifier; the create call has four
  // arguments.
  unit_update_->On("CreateUnitGroup", Variant(6));
  auto created = MeasureUnitGroupSet::New()->CreateNew();
  LetProp(Variant(created), "Name", Variant("体积"));
  created->SaveChanges();
  EXPECT_EQ(created->get_GroupID(), 6);
  EXPECT_EQ(unit_update_->CallsTo("CreateUnitGroup")[0].args.size(), 4u);
}

TEST_F(MeasureUnitGroupTest, TheDefaultUnit) {
  auto group = Group(4, "重量");
  // The fake writes 13 into the third argument by reference; the group keeps that value, not the
  // 14 it asked for, and keeps the text kg.
  unit_update_->On("SetDefaultMeasureUnit", RecordingFake::Answer([](std::span<const Arg> a) {
                     *a[2].ref = Variant(13);
                     return Variant();
                   }));
  group->SetDefaultUnit(14);
  EXPECT_EQ(group->get_DefaultUnitID(), 13) << "what the server left in the argument";
  EXPECT_EQ(group->get_DefaultUnit(), "kg");

  // GetDefaultUnit first asks UnitExistenceCheck: an answer of 0 gives Nothing without a read, and
  // 1 leads to GetUnitDetail for unit 13.
  unit_info_->On("UnitExistenceCheck", Variant(0));
  EXPECT_TRUE(Call(Variant(group), "GetDefaultUnit").IsNothing());
  EXPECT_FALSE(unit_info_->Called("GetUnitDetail"));
  unit_info_->On("UnitExistenceCheck", Variant(1));
  unit_info_->On("GetUnitDetail", Variant(Record({{"FMeasureUnitID", Variant(13)}, {"FName", Variant("g")}})));
  EXPECT_EQ(group->GetDefaultUnit()->get_Name(), "g");
  EXPECT_EQ(unit_info_->CallsTo("GetUnitDetail")[0].args[1].value, Variant(13));

  // With nothing given the check returns 0; a check by name sends two arguments, the name as
  // UnitName.
  EXPECT_EQ(group->ExistenceCheck(Variant::Missing()), 0);
  group->ExistenceCheck(Variant::Missing(), Variant("kg"));
  const RecordedCall by_name = unit_info_->CallsTo("UnitExistenceCheck").back();
  ASSERT_EQ(by_name.args.size(), 2u);
  EXPECT_EQ(by_name.NamedArg("UnitName"), Variant("kg"));

  // After this let, the UUID reads back as empty text.
  LetProp(Variant(group), "UUID", Variant("{x}"));
  EXPECT_EQ(CStr(GetProp(Variant(group), "UUID")), "");
}

TEST_F(MeasureUnitGroupTest, ReadsFollowTable15) {
  auto group = Group(4, "old");
  // Offline, Refresh checks table 15 and reads locally; the edited name gives way to the detail's
  // name, and CancelChanges afterwards restores that refreshed name.
  GoOffline();
  group->put_Name("edited");
  group->Refresh();
  EXPECT_TRUE(unit_local_->Called("GetUnitGroupDetail"));
  EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(15));
  EXPECT_EQ(group->get_QueryStatus(), "离线");
  EXPECT_EQ(group->get_Name(), "重量");
  EXPECT_EQ(group->get_DefaultUnit(), "") << "Null reads as empty text";
  group->put_Name("x");
  group->CancelChanges();
  EXPECT_EQ(group->get_Name(), "重量");

  auto owner = MeasureUnitGroupSet::New();
  MeasureUnitGroupSet& set = *owner;
  std::vector<std::string> walked;
  // Walking the set offline builds groups from the list rows, with a Null unit identifier shown as
  // 0; GetCurrent afterwards gives group 4 with its text kg.
  for (const Variant& v : Each(Variant(owner)))
    walked.push_back(CStr(GetProp(v, "Name")) + "/" + CStr(GetProp(v, "DefaultUnitID")));
  EXPECT_EQ(walked, (std::vector<std::string>{"重量/12", "长度/0"}));
  EXPECT_EQ(set.get_QueryStatus(), "离线");
  EXPECT_EQ(set.GetCurrent()->get_DefaultUnit(), "kg");
}

TEST_F(MeasureUnitGroupTest, SetItemExistenceCheckAndRemove) {
  auto owner = MeasureUnitGroupSet::New();
  MeasureUnitGroupSet& set = *owner;
  // Calling the set itself with a key reads GetUnitGroupDetail with the key passed as given; a
  // Nothing answer for key 9 gives kInvalidCall.
  const Variant group = CallDefault(Variant(owner), {Variant("4")});
  EXPECT_EQ(unit_info_->CallsTo("GetUnitGroupDetail")[0].args[1].value, Variant("4")) << "the key as given";
  EXPECT_EQ(CLng(GetProp(group, "GroupID")), 4);
  unit_info_->On("GetUnitGroupDetail", Variant::Nothing());
  EXPECT_EQ(ErrorOf([&] { set.Item(Variant(9)); }), err::kInvalidCall) << "the server has no group 9";

  // Each check reads the list again and searches it: identifier 5 gives 5, the name of group 4
  // gives 4, and an unknown name or no argument gives 0.
  EXPECT_EQ(set.ExistenceCheck(Variant(5)), 5);
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing(), Variant("重量")), 4);
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing(), Variant("体积")), 0);
  EXPECT_EQ(set.ExistenceCheck(Variant::Missing()), 0);
  EXPECT_EQ(unit_info_->CallsTo("GetUnitGroupList").size(), 4u) << "every check re-reads the list";

  GoOffline();
  // Removing by name asks GetUnitGroupID on the server even offline; an answer of 0 fails with
  // kInvalidCall. Otherwise DeleteUnitGroup receives the identifier and the list is re-read from
  // the local reader; a date key fails with kInvalidCall.
  unit_info_->On("GetUnitGroupID", Variant(0));
  EXPECT_EQ(ErrorOf([&] { set.Remove(Variant("体积")); }), err::kInvalidCall);
  unit_info_->On("GetUnitGroupID", Variant(5));
  set.Remove(Variant("长度"));
  EXPECT_EQ(CStr(unit_info_->CallsTo("GetUnitGroupID")[1].args[1].value), "长度") << "asked online while offline";
  const RecordedCall del = unit_update_->CallsTo("DeleteUnitGroup")[0];
  ASSERT_EQ(del.args.size(), 4u);
  EXPECT_EQ(del.args[1].value, Variant(5));
  EXPECT_EQ(unit_local_->CallsTo("GetUnitGroupList").size(), 1u) << "the list is re-read afterwards";
  EXPECT_EQ(ErrorOf([&] { set.Remove(Variant(MakeDate(2024, 1, 1))); }), err::kInvalidCall);
}

}  // namespace
}  // namespace qxcgl
