// StockPlace and StockPlaceSet: the level split of the code, the default
// place asked of the group, and look-ups by group and code.
#include "qxcgl/enumerator.h"
#include "qxcgl/stock_place.h"
#include "qxcgl/stock_place_set.h"
#include "refdata_fixture.h"

namespace qxcgl {
namespace {

// Tests a stock place and its set against a recording fake of the place-info service, which the
// constructor sets up to describe group 8 with places 31 to 33. Places are built either by the
// set's CreateNew or by Construct over a hand-made record (PlaceOver), and each test checks which
// service calls the objects make, with what arguments and how many times. Group 8 names 32 as its
// default place, so a place constructed from a record without a Default field asks GetGroupDetail
// once and stores the answer. Saves and deletes go to a separate place-update fake.
class StockPlaceTest : public RefDataTest {
 protected:
  StockPlaceTest() {
    // Two rows of group 8, in this order; the walk test expects them back in the same order, with
    // only 32 marked default.
    place_info_->On("GetList", RecordingFake::Answer([](std::span<const Arg>) {
                      return Variant(Recordset::New({"FSPID", "FSPGroupID", "FNumber"},
                                                    {{Variant(31), Variant(8), Variant("A")},
                                                     {Variant(32), Variant(8), Variant("A.1")}}));
                    }));
    // Every group question gets group 8 with default place 32, whatever group identifier was
    // asked.
    place_info_->On("GetGroupDetail", RecordingFake::Answer([](std::span<const Arg>) {
                      return Variant(Record({{"FSPGroupID", Variant(8)}, {"FDefaultSPID", Variant(32)}}));
                    }));
    // The detail read takes the place identifier from its second argument, so an identifier
    // outside 31 to 33 gets Nothing.
    place_info_->On("GetSPDetail", RecordingFake::Answer([](std::span<const Arg> a) { return Place(CLng(a[1].get())); }));
  }

  // A tree of group 8: 31 "A" 仓库 at the top, 32 "A.1" 货架 under it, 33
  // "A.1.3" 层 under that.
  static Variant Place(int32_t id) {
    static const char* const numbers[] = {"A", "A.1", "A.1.3"};
    static const char* const names[] = {"仓库", "货架", "层"};
    // The range guard keeps id - 31 a valid index into both three-entry tables; for example, 33
    // picks "A.1.3" with its name and gets parent 32, while 31 gets parent 0.
    if (id < 31 || id > 33) return Variant::Nothing();
    return Variant(Record({{"FSPID", Variant(id)},
                           {"FSPGroupID", Variant(8)},
                           {"FParentID", Variant(id == 31 ? 0 : id - 1)},
                           {"FNumber", Variant(numbers[id - 31])},
                           {"FName", Variant(names[id - 31])}}));
  }
  // Builds a place straight over a record, with a null second argument, so any group question
  // Construct asks happens inside this call.
  static std::shared_ptr<StockPlace> PlaceOver(DictionaryPtr record) {
    auto place = StockPlace::New();
    place->Construct(record, nullptr);
    return place;
  }
};

// Slot order matters because late-bound callers reach members by their position in the class info;
// the walker has only three slots.
TEST_F(StockPlaceTest, MembersStandInSlotOrder) {
  EXPECT_EQ(Slots(*StockPlace::ClassInfo()),
            (std::vector<std::string>{
                "Construct", "Modified get", "Properties get", "StockPlaceID get", "GroupID get", "GroupID let",
                "Level get", "Detail get", "Detail let", "ParentID get", "ParentID let", "Refresh", "SaveChanges",
                "CancelChanges", "GetFullName", "Clone", "Number get", "Number let", "Name get", "Name let",
                "FullNumber get", "FullNumber let", "ShortNumber get", "Description get", "Description let",
                "Delete get", "Delete let", "Default get", "Default let", "ParentNumber get", "ExistenceCheck",
                "FullName get", "FullName let"}));
  EXPECT_EQ(Slots(*StockPlaceSet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "Refresh", "RecordSet get", "RecordSet set", "GetCurrent",
                                      "GetNext", "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew",
                                      "Remove"}));
  EXPECT_EQ(Slots(*WalkStockPlaceSet::ClassInfo()), (std::vector<std::string>{"Next", "Skip", "Reset"}));
}

// Each case writes one code through Number or FullNumber, and both members must read back the same
// trimmed, upper-cased text. The short code is the part after the last dot and the level counts
// the dot-separated parts: "  a.b1.c2 " becomes "A.B1.C2" with short code "C2" and level 3. "A.."
// keeps its empty parts, giving level 3 and an empty short code, and an empty code has level 0.
TEST_F(StockPlaceTest, TheCodeIsSplitIntoLevels) {
  const struct {
    const char* member;
    const char* written;
    const char* code;
    const char* short_code;
    int16_t level;
  } cases[] = {
      {"Number", "  a.b1.c2 ", "A.B1.C2", "C2", 3},
      {"FullNumber", "w7", "W7", "W7", 1},
      {"Number", "", "", "", 0},
      {"FullNumber", "A..", "A..", "", 3},
  };
  for (const auto& k : cases) {
    // A place from CreateNew has no group, which is why no group question is expected after the
    // loop.
    auto place = StockPlaceSet::New()->CreateNew();
    LetProp(Variant(place), k.member, Variant(k.written));
    EXPECT_EQ(place->get_Number(), k.code) << k.written;
    EXPECT_EQ(place->get_FullNumber(), k.code) << k.written;
    EXPECT_EQ(place->get_ShortNumber(), k.short_code) << k.written;
    EXPECT_EQ(place->get_Level(), k.level) << k.written;
  }
  EXPECT_FALSE(place_info_->Called("GetGroupDetail")) << "CreateNew asks no group";
}

TEST_F(StockPlaceTest, DefaultIsAskedOfTheGroupOnceAndKept) {
  // A record that already carries Default is taken as it is, with no group question and no
  // modified mark.
  auto kept = PlaceOver(Record({{"FSPID", Variant(31)}, {"Default", Variant(true)}}));
  EXPECT_TRUE(kept->get_Default());
  EXPECT_FALSE(kept->get_Modified());
  EXPECT_FALSE(place_info_->Called("GetGroupDetail"));

  // Place 32's record lacks Default, so Construct asks group 8 (the record's FSPGroupID). Because
  // the group's default is 32, Construct puts Default true into the properties, and that marks the
  // place modified.
  auto shelf = PlaceOver(ObjectAs<Dictionary>(Place(32)));
  EXPECT_EQ(place_info_->CallsTo("GetGroupDetail")[0].args[1].value, Variant(8));
  EXPECT_TRUE(shelf->get_Default());
  EXPECT_TRUE(shelf->get_Modified()) << "Construct stored what the group said";
  EXPECT_EQ(shelf->get_Properties()->get_Dictionary()->Item("Default"), Variant(true));
  // Place 31 is not the group's default, so it reads false; this is the second group question, one
  // per Construct.
  EXPECT_FALSE(PlaceOver(ObjectAs<Dictionary>(Place(31)))->get_Default());
  EXPECT_EQ(place_info_->CallsTo("GetGroupDetail").size(), 2u);
  // CancelChanges drops the modified mark that Construct set.
  shelf->CancelChanges();
  EXPECT_FALSE(shelf->get_Modified());

  // A Null default place matches no identifier, so the place reads as not default.
  place_info_->On("GetGroupDetail", Variant(Record({{"FDefaultSPID", Variant::Null()}})));
  EXPECT_FALSE(PlaceOver(ObjectAs<Dictionary>(Place(31)))->get_Default()) << "a group without a default place";
  // An error raised by the group question passes out of Construct with its number unchanged.
  place_info_->Raises("GetGroupDetail", 3021);
  EXPECT_EQ(ErrorOf([] { PlaceOver(ObjectAs<Dictionary>(Place(31))); }), 3021);
}

TEST_F(StockPlaceTest, ReadsOfTheTree) {
  // With no FParentID in the record the parent number is empty and no detail read is made.
  auto top = PlaceOver(Record({{"FSPID", Variant(31)}, {"Default", Variant(false)}}));
  EXPECT_TRUE(top->get_Detail()) << "a record without FDetail";
  EXPECT_EQ(top->get_ParentNumber(), "");
  EXPECT_FALSE(place_info_->Called("GetSPDetail"));

  // The parent number comes from a GetSPDetail read of 32. The full name walks up through 32 to 31
  // and joins the names top first, with an underscore unless a separator is passed.
  auto layer = PlaceOver(Record({{"FSPID", Variant(33)}, {"FParentID", Variant(32)}, {"Default", Variant(false)}}));
  EXPECT_EQ(layer->get_ParentNumber(), "A.1");
  EXPECT_EQ(layer->GetFullName(), "仓库_货架_层");
  EXPECT_EQ(CStr(Call(Variant(layer), "GetFullName", {Variant("/")})), "仓库/货架/层");
  // A new place with no identifier has an empty full name.
  EXPECT_EQ(StockPlaceSet::New()->CreateNew()->GetFullName(), "");
}

TEST_F(StockPlaceTest, CloneAndSaveUseTheStockPlaceMembers) {
  auto shelf = PlaceOver(ObjectAs<Dictionary>(Place(32)));
  // The clone keeps the number and group but has identifier 0, so saving it creates a new place.
  std::shared_ptr<StockPlace> copy = shelf->Clone();
  EXPECT_EQ(copy->get_StockPlaceID(), 0);
  EXPECT_EQ(copy->get_Number(), "A.1");
  EXPECT_EQ(copy->get_GroupID(), 8);

  // CreateStockPlace answers 34, and the saved copy takes that identifier and reloads itself
  // through GetSPDetail(34).
  place_update_->On("CreateStockPlace", Variant(34));
  copy->put_Number("a.2");
  copy->SaveChanges();
  const RecordedCall create = place_update_->CallsTo("CreateStockPlace")[0];
  ASSERT_EQ(create.args.size(), 2u);
  // The record sent holds the short number derived from the new code "A.2": the part after the
  // last dot, "2".
  EXPECT_EQ(CStr(ObjectAs<Dictionary>(create.args[1].value)->Item("FShortNumber")), "2");
  EXPECT_EQ(copy->get_StockPlaceID(), 34);
  EXPECT_EQ(place_info_->CallsTo("GetSPDetail")[0].args[1].value, Variant(34));

  // Construct left place 32 modified, so its first save is an update. The reload clears the mark,
  // so a second save sends nothing, leaving two update-service calls in all.
  shelf->SaveChanges();
  EXPECT_EQ(place_update_->CallsTo("UpdateStockPlace")[0].args[1].value, Variant(32));
  EXPECT_FALSE(shelf->get_Modified());
  shelf->SaveChanges();
  EXPECT_EQ(place_update_->calls().size(), 2u) << "nothing to send after the reload";
}

TEST_F(StockPlaceTest, APlaceIsNamedByIdentifierOrByGroupAndCode) {
  auto set = StockPlaceSet::New();
  // A group without a code, or a code without a group, is refused before any service call.
  EXPECT_EQ(ErrorOf([&] { set->Item(Variant::Missing(), Variant(8)); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set->Remove(Variant::Missing(), Variant::Missing(), Variant("A")); }), err::kInvalidCall);
  EXPECT_TRUE(place_info_->calls().empty());

  // The existence check answers 32. Item passes it a Missing identifier, the group and the code,
  // then reads the detail of the identifier it got back.
  place_info_->On("SPExistenceCheck", Variant(32));
  EXPECT_EQ(set->Item(Variant::Missing(), Variant(8), Variant("A.1"))->get_Name(), "货架");
  const RecordedCall check = place_info_->CallsTo("SPExistenceCheck")[0];
  ASSERT_EQ(check.args.size(), 4u);
  EXPECT_TRUE(check.args[1].value.IsMissing());
  EXPECT_EQ(check.args[2].value, Variant(8));
  EXPECT_EQ(CStr(check.args[3].value), "A.1");
  EXPECT_EQ(place_info_->CallsTo("GetSPDetail")[0].args[1].value, Variant(32));

  // An answer of 0 means no such place, so Remove refuses it and ExistenceCheck returns it.
  // Item(40) fails because the detail read of 40 returns Nothing.
  place_info_->On("SPExistenceCheck", Variant(0));
  EXPECT_EQ(ErrorOf([&] { set->Remove(Variant::Missing(), Variant(8), Variant("Z")); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { set->Item(Variant(40)); }), err::kInvalidCall) << "the server has no place 40";
  EXPECT_EQ(set->ExistenceCheck(Variant::Missing(), Variant(8)), 0);
  EXPECT_EQ(place_info_->CallsTo("SPExistenceCheck").size(), 2u);

  // Remove by identifier alone goes straight to the update service's Delete, with 31 as its second
  // argument, and never reads the list.
  Call(Variant(set), "Remove", {Variant(31)});
  const RecordedCall del = place_update_->CallsTo("Delete")[0];
  ASSERT_EQ(del.args.size(), 4u);
  EXPECT_EQ(del.args[1].value, Variant(31));
  EXPECT_FALSE(place_info_->Called("GetList"));
}

TEST_F(StockPlaceTest, TheListIsWalkedAsStockPlaces) {
  auto set = StockPlaceSet::New();
  // The filter is passed to GetList as its third argument.
  set->put_Filter("FSPGroupID = 8");
  std::vector<std::string> walked;
  // Each row of the walk becomes a constructed place. The rows lack Default, so each asks the
  // group once, and only 32 matches the group's default.
  for (const Variant& v : Each(Variant(set))) {
    auto place = ObjectAs<StockPlace>(v);
    walked.push_back(place->get_Number() + (place->get_Default() ? "*" : ""));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"A", "A.1*"}));
  EXPECT_EQ(place_info_->CallsTo("GetGroupDetail").size(), 2u) << "one question per row";
  const RecordedCall list = place_info_->CallsTo("GetList")[0];
  ASSERT_EQ(list.args.size(), 4u);
  EXPECT_EQ(CStr(list.args[2].value), "FSPGroupID = 8");

  // Assigning another record set replaces the list; its row carries Default, so GetNext builds
  // place 9 from it directly.
  auto other = Recordset::New({"FSPID", "Default"}, {{Variant(9), Variant(false)}});
  set->putref_RecordSet(other);
  EXPECT_EQ(ObjectAs<Recordset>(GetProp(Variant(set), "RecordSet")), other);
  EXPECT_EQ(set->GetNext()->get_StockPlaceID(), 9);

  // A walker made on its own has no set behind it, so Reset fails with object-not-set.
  auto walker = WalkStockPlaceSet::New();
  EXPECT_EQ(ErrorOf([&] { Call(Variant(walker), "Reset"); }), err::kObjectNotSet);
}

}  // namespace
}  // namespace qxcgl
