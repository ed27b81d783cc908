// MeasureUnit and MeasureUnitSet: the coefficient's precision rule, the
// unit members of the components, and the set's in-memory keyed list.
#include <functional>

#include "qxcgl/enumerator.h"
#include "qxcgl/measure_unit.h"
#include "qxcgl/measure_unit_set.h"
#include "refdata_fixture.h"

namespace qxcgl {
namespace {

// Fixture whose list answer keeps each recordset it builds in listed_, so a test can later check
// whether the set closed it.
class MeasureUnitTest : public RefDataTest {
 protected:
  MeasureUnitTest() {
    for (const auto& reader : {unit_info_, unit_local_}) {
      reader->On("GetUnitList", RecordingFake::Answer([this](std::span<const Arg>) {
                   listed_ = Rows();
                   return Variant(listed_);
                 }));
      reader->On("GetUnitDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                   const int32_t id = CLng(a[1].get());
                   return Variant(Record({{"FMeasureUnitID", Variant(id)},
                                          {"FUnitGroupID", Variant(4)},
                                          {"FName", Variant(testing::Numbered("unit ", id))}}));
                 }));
    }
  }

  // Three units of group 4: kg (12), g (13) and a second "kg" (14).
  static RecordsetPtr Rows() {
    // Units 12 and 14 share the name kg so that Find can be shown to return the earlier one.
    return Recordset::New({"FMeasureUnitID", "FUnitGroupID", "FNumber", "FName"},
                          {{Variant(12), Variant(4), Variant("KG"), Variant("kg")},
                           {Variant(13), Variant(4), Variant("G"), Variant("g")},
                           {Variant(14), Variant(4), Variant("KG2"), Variant("kg")}});
  }
  static std::shared_ptr<MeasureUnit> UnitOver(DictionaryPtr record) {
    auto unit = MeasureUnit::New();
    unit->Construct(record, nullptr);
    return unit;
  }
  // A set of group 4 after one Refresh, which the list members require.
  std::shared_ptr<MeasureUnitSet> LoadedSet() {
    auto set = MeasureUnitSet::New();
    set->put_UnitGroupID(4);
    set->Refresh();
    return set;
  }
  // Identifiers are collected in enumeration order to check that Append and Remove keep the list
  // order.
  std::vector<int32_t> Ids(MeasureUnitSet& set) {
    std::vector<int32_t> ids;
    for (const Variant& v : Each(Variant(set.NewEnum()))) ids.push_back(ObjectAs<MeasureUnit>(v)->get_MeasureUnitID());
    return ids;
  }

  RecordsetPtr listed_;
};

TEST_F(MeasureUnitTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*MeasureUnit::ClassInfo()),
            (std::vector<std::string>{
                "ForbiddenOffline get", "QueryStatus get", "Construct", "Modified get", "MeasureUnitID get",
                "Properties get", "Refresh", "SaveChanges", "CancelChanges", "Name get", "Name let",
                "UnitGroupID get", "UnitGroupID let", "Coefficient get", "Coefficient let", "Standard get",
                "Standard let", "Number get", "Number let", "AuxClass get", "AuxClass let", "Deleted get", "UUID get",
                "UUID let", "Conversation get", "Conversation let", "Precision get", "Precision let", "NameEn get",
                "NameEn let", "NameEnPlu get", "NameEnPlu let"}));
  EXPECT_EQ(Slots(*MeasureUnitSet::ClassInfo()),
            (std::vector<std::string>{"ShowDeleted get", "ShowDeleted let", "ForbiddenOffline get",
                                      "QueryStatus get", "RefreshLocalDb", "UnitGroupID get", "UnitGroupID let",
                                      "Refresh", "Count get", "Item get", "Find", "NewEnum", "CreateNew", "Append",
                                      "Remove", "ExistenceCheck", "GetUnit", "Filter get", "Filter let"}));
}

TEST_F(MeasureUnitTest, CoefficientMustSurviveItsFifteenDigitText) {
  auto unit = UnitOver(Record({{"FName", Variant("kg")}}));
  // A record with no coefficient reads 1.0, and Conversation reads 1.
  EXPECT_EQ(unit->get_Coefficient(), 1.0);
  EXPECT_EQ(unit->get_Conversation(), 1);
  // Values that survive their fifteen-digit text are stored exactly, zero included.
  for (double accepted : {0.001, 0.5, 2.54, 1000.0, 0.0}) {
    unit->put_Coefficient(accepted);
    EXPECT_EQ(unit->get_Coefficient(), accepted);
  }
  // One third and two thirds fail with kImpreciseCoefficient through both the direct call and the
  // late-bound let, and the last stored value, 0.0, stays.
  EXPECT_EQ(ErrorOf([&] { unit->put_Coefficient(1.0 / 3); }), MeasureUnit::kImpreciseCoefficient);
  EXPECT_EQ(ErrorOf([&] { LetProp(Variant(unit), "Coefficient", Variant(2.0 / 3)); }),
            MeasureUnit::kImpreciseCoefficient);
  EXPECT_EQ(unit->get_Coefficient(), 0.0) << "nothing is stored";
}

TEST_F(MeasureUnitTest, AuxClassIsTrimmedOnWriteAndOnRead) {
  // Spaces are trimmed both when the value is read from the record and when it is written.
  auto unit = UnitOver(Record({{"FAuxClass", Variant("  box ")}}));
  EXPECT_EQ(unit->get_AuxClass(), "box");
  unit->put_AuxClass(" crate  ");
  EXPECT_EQ(CStr(unit->get_Properties()->GetValue("FAuxClass")), "crate");
  unit->put_NameEnPlu(Variant(3));
  EXPECT_EQ(unit->get_NameEnPlu(), Variant(3)) << "stored as the variant given";
}

TEST_F(MeasureUnitTest, SavingUsesTheUnitMembersAndTheUnitsOwnGroup) {
  auto unit = UnitOver(Record({{"FMeasureUnitID", Variant(12)}}));
  // A freshly constructed record is not marked, so the save makes no call. After put_Name, the
  // save calls only UpdateUnit and then reloads detail 12 from the server, and the mark stays set.
  unit->SaveChanges();
  EXPECT_TRUE(unit_update_->calls().empty()) << "the dictionary's mark is clear";
  unit->put_Name("kilo");
  EXPECT_TRUE(CBool(GetProp(Variant(unit), "Modified")));
  unit->SaveChanges();
  EXPECT_EQ(Members(*unit_update_), (std::vector<std::string>{"UpdateUnit"}));
  EXPECT_EQ(unit_info_->CallsTo("GetUnitDetail")[0].args[1].value, Variant(12));
  EXPECT_TRUE(unit->get_DictionaryModified()) << "a reload leaves the mark set";

  unit_update_->On("CreateUnit", Variant(15));
  auto set = MeasureUnitSet::New();
  set->put_UnitGroupID(4);
  // The unit takes the set's group 4, but CreateUnit receives the unit's own later group 6, and
  // the returned 15 becomes its identifier.
  auto created = set->CreateNew();
  EXPECT_EQ(created->get_UnitGroupID(), 4);
  created->put_UnitGroupID(6);
  created->SaveChanges();
  const RecordedCall create = unit_update_->CallsTo("CreateUnit")[0];
  ASSERT_EQ(create.args.size(), 3u);
  EXPECT_EQ(create.args[1].value, Variant(6)) << "the unit's own group";
  EXPECT_EQ(created->get_MeasureUnitID(), 15);
}

TEST_F(MeasureUnitTest, ReadsFollowTable7) {
  auto unit = UnitOver(Record({{"FMeasureUnitID", Variant(12)}}));
  // Offline, the unit checks table 7 and reads locally.
  GoOffline();
  unit->Refresh();
  EXPECT_TRUE(unit_local_->Called("GetUnitDetail"));
  EXPECT_EQ(local_db_->CallsTo("IsTableOffline")[0].args[0].value, Variant(7));
  EXPECT_EQ(unit->get_QueryStatus(), "离线");

  // ShowDeleted is let on the local reader before GetUnitList, which gets group 0 (none was set)
  // and the filter third; the list's recordset is closed once read.
  auto set = MeasureUnitSet::New();
  set->put_ShowDeleted(true);
  set->put_Filter("FDeleted = 0");
  set->Refresh();
  EXPECT_EQ(Members(*unit_local_), (std::vector<std::string>{"GetUnitDetail", "ShowDeleted", "GetUnitList"}));
  EXPECT_EQ(unit_local_->CallsTo("ShowDeleted")[0].kind, CallKind::Let);
  EXPECT_EQ(unit_local_->CallsTo("ShowDeleted")[0].args[0].value, Variant(true));
  const RecordedCall list = unit_local_->CallsTo("GetUnitList")[0];
  EXPECT_EQ(list.args[1].value, Variant(0));
  EXPECT_EQ(CStr(list.args[2].value), "FDeleted = 0");
  EXPECT_FALSE(listed_->IsOpen()) << "the list query's recordset is closed once read";
  EXPECT_EQ(set->get_QueryStatus(), "离线");
}

TEST_F(MeasureUnitTest, TheListIsKeyedByIdentifierAndKeptInOrder) {
  auto set = LoadedSet();
  // Item takes a 1-based index, or an identifier when the index is 0: index 4 or -1 fails with
  // kSubscript, and unknown identifier 99 fails with kInvalidCall.
  EXPECT_EQ(set->get_Count(), 3);
  EXPECT_EQ(set->Item(0, 12)->get_Number(), "KG");
  EXPECT_EQ(set->Item(2)->get_MeasureUnitID(), 13);
  EXPECT_EQ(CStr(GetProp(CallDefault(Variant(set), {Named("MeasureUnitID", Variant(14))}), "Number")), "KG2");
  EXPECT_EQ(ErrorOf([&] { set->Item(4); }), err::kSubscript);
  EXPECT_EQ(ErrorOf([&] { set->Item(-1); }), err::kSubscript);
  EXPECT_EQ(ErrorOf([&] { set->Item(0, 99); }), err::kInvalidCall);
  EXPECT_EQ(Ids(*set), (std::vector<int32_t>{12, 13, 14}));

  // A match on either the code or the name is enough, compared exactly with case, and the earlier
  // row wins; with no match Find gives Nothing.
  EXPECT_EQ(set->Find("", "kg")->get_MeasureUnitID(), 12) << "the earlier of two with that name";
  EXPECT_EQ(set->Find("G", "gram")->get_MeasureUnitID(), 13) << "the code alone is enough";
  EXPECT_EQ(set->Find("g", "KG"), nullptr) << "exact comparison";
  EXPECT_TRUE(Call(Variant(set), "Find", {Named("UnitName", Variant("lb"))}).IsNothing());

  // GetUnit reads one unit from the server without changing the list; a Nothing answer gives
  // kInvalidCall.
  set->GetUnit(12);
  EXPECT_EQ(set->get_Count(), 3) << "GetUnit leaves the list";
  unit_info_->On("GetUnitDetail", Variant::Nothing());
  EXPECT_EQ(ErrorOf([&] { set->GetUnit(99); }), err::kInvalidCall) << "the server has no unit 99";
}

TEST_F(MeasureUnitTest, AListMemberNeedsAFirstRefresh) {
  auto set = MeasureUnitSet::New();
  // Before a first Refresh every list member fails with kObjectNotSet, Append included, and Append
  // makes no save.
  const std::function<void()> members[] = {
      [&] { set->get_Count(); },    [&] { set->Item(1); },     [&] { set->Find("KG", ""); },
      [&] { set->NewEnum(); },      [&] { set->Remove(1); },   [&] { set->Append(set->CreateNew()); },
  };
  for (const auto& member : members) EXPECT_EQ(ErrorOf(member), err::kObjectNotSet);
  EXPECT_TRUE(unit_update_->calls().empty()) << "Append saves nothing for a set without a list";
}

TEST_F(MeasureUnitTest, AppendSavesANewUnitOfTheGroupFirst) {
  // Append first saves an unsaved unit of the set's group through CreateUnit, then lists it under
  // the returned 15, last in order.
  auto set = LoadedSet();
  unit_update_->On("CreateUnit", Variant(15));
  auto unit = set->CreateNew();
  unit->put_Name("t");
  Call(Variant(set), "Append", {Variant(unit)});
  EXPECT_EQ(unit_update_->CallsTo("CreateUnit").size(), 1u);
  EXPECT_EQ(set->Item(0, 15), unit);
  EXPECT_EQ(Ids(*set), (std::vector<int32_t>{12, 13, 14, 15}));

  // Appending a unit already listed fails with kDuplicateKey, and a unit of another group fails
  // with kTypeMismatch without any CreateUnit.
  EXPECT_EQ(ErrorOf([&] { set->Append(set->Item(1)); }), err::kDuplicateKey);
  auto other = set->CreateNew();
  other->put_UnitGroupID(5);
  EXPECT_EQ(ErrorOf([&] { set->Append(other); }), err::kTypeMismatch);
  EXPECT_EQ(unit_update_->CallsTo("CreateUnit").size(), 1u);
}

TEST_F(MeasureUnitTest, RemoveDeletesOnTheServerBeforeTakingTheUnitOff) {
  auto set = LoadedSet();
  // The delete runs on the server first: when DeleteUnit raises 3604, that number comes out and
  // the unit stays listed.
  unit_update_->Raises("DeleteUnit", 3604, "in use");
  EXPECT_EQ(ErrorOf([&] { set->Remove(0, 13); }), 3604);
  EXPECT_EQ(set->get_Count(), 3) << "a failed delete leaves the unit listed";

  unit_update_->On("DeleteUnit", Variant());
  // Index 2 is unit 13: DeleteUnit receives it second and the host name third, and the unit then
  // leaves both the order and the keyed look-up.
  set->Remove(2);
  const RecordedCall del = unit_update_->CallsTo("DeleteUnit")[1];
  ASSERT_EQ(del.args.size(), 4u);
  EXPECT_EQ(del.args[1].value, Variant(13));
  EXPECT_EQ(CStr(del.args[2].value), "FAKEHOST");
  EXPECT_EQ(Ids(*set), (std::vector<int32_t>{12, 14}));
  EXPECT_EQ(ErrorOf([&] { set->Item(0, 13); }), err::kInvalidCall);

  // The set's ExistenceCheck asks UnitExistenceCheck on the update component, with the identifier
  // second, and returns its answer.
  unit_update_->On("UnitExistenceCheck", Variant(1));
  EXPECT_EQ(set->ExistenceCheck(13), Variant(1));
  EXPECT_EQ(unit_update_->CallsTo("UnitExistenceCheck")[0].args[1].value, Variant(13));
}

}  // namespace
}  // namespace qxcgl
