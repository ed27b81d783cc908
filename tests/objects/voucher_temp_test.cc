// VoucherTemp and VoucherTempSet: the template's fields and lines, the
// entity protocol as the template differs from it (a copied baseline, the
// change flag decides a save, no machine stamps), and the set's forms of
// Item, ExistenceCheck, CreateNew and Remove with omitted arguments.
#include "currency_fixture.h"  // Slots
#include "qxcgl/voucher_temp.h"
#include "qxcgl/voucher_temp_set.h"
#include "voucher_fixture.h"

namespace qxcgl {
namespace {

// Fixture that registers recording fakes under the two template component names, so every server
// call a test causes can be read back from tinfo_ (reads) or tupdate_ (writes), with a new,
// unloaded set_ per test.
class VoucherTempTest : public AccountTest {
 protected:
  // The answers installed here serve every test; a test that needs a different answer calls On
  // again for that member before acting.
  VoucherTempTest() {
    // a[1] is the identifier argument, so only template 8 is found and any other identifier yields
    // Nothing, which the Item(99) case turns into a template over an empty record.
    tinfo_->On("GetDetail", RecordingFake::Answer([](std::span<const Arg> a) {
                 return CLng(a[1].get()) == 8 ? Variant(Temp8()) : Variant::Nothing();
               }));
    // This answer was built once when the fixture was set up and ignores the keys sent, so the
    // Item cases can only check how period, group and number are passed.
    tinfo_->On("GetDetailByNumber", Variant(Temp8()));
    // The rows are fixed and the filter and sort are ignored, so the list test sees template 9
    // (type 3) even under the filter "FTypeID = 2".
    tinfo_->On("GetList", RecordingFake::Answer([](std::span<const Arg>) {
                 return Variant(Recordset::New({"FVoucherTempID", "FName", "FTypeID"},
                                               {{Variant(8), Variant("工资"), Variant(2)},
                                                {Variant(9), Variant("折旧"), Variant(3)}}));
               }));
  }

  // Template 8 as the server holds it: two lines, the first with a detail.
  static DictionaryPtr Temp8() {
    // Each call builds a new tree, so a test that edits the record it passed to TempOver cannot
    // change what GetDetail answers later.
    return Header({{"FVoucherTempID", Variant(8)}, {"FName", Variant("工资")}, {"FTypeID", Variant(2)},
                   {"FGroupID", Variant(1)}},
                  {Line({{"FAccountID", Variant(1)}, {"FExplanation", Variant("pay")}},
                        {Record({{"FItemClassID", Variant(3)}, {"FItemID", Variant(30)}})}),
                   Line({{"FAccountID", Variant(2)}, {"FExplanation", Variant("bank")}})});
  }

  // Passing nullptr as the record gives a template that reads only its defaults, as
  // ANewTemplateReadsItsDefaults shows.
  static std::shared_ptr<VoucherTemp> TempOver(DictionaryPtr record) {
    auto t = VoucherTemp::New();
    t->Construct(record, nullptr);
    return t;
  }

  // Item(1) is the first line, as in Temp8 where it holds "pay"; both the baseline and the record
  // sent to Update are read this way.
  static std::string FirstExplanation(const DictionaryPtr& record) {
    VectorPtr lines = ObjectAs<Vector>(record->Item("_Entries"));
    return CStr(ObjectAs<Dictionary>(lines->Item(1))->Item("FExplanation"));
  }

  std::shared_ptr<RecordingFake> tinfo_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> tupdate_ = std::make_shared<RecordingFake>();
  // Members are initialised in declaration order, so tinfo_ and tupdate_ already exist when these
  // registrations take their factories.
  ScopedRegistration t1_{"QXSGLVoucherTemp.VoucherTempInfo", tinfo_->Factory()};
  ScopedRegistration t2_{"QXSGLVoucherTemp.VoucherTempUpdate", tupdate_->Factory()};
  std::shared_ptr<VoucherTempSet> set_ = VoucherTempSet::New();
};

// ---- VoucherTemp -------------------------------------------------------------------

TEST_F(VoucherTempTest, MembersInSlotOrder) {
  // Each field adds its get slot and then its let slot, in the order of the list below.
  std::vector<std::string> expected{"Construct",   "DictOrig get", "VoucherTempID get", "Properties get",
                                    "Refresh",     "SaveChanges",  "CancelChanges"};
  for (const char* f : {"TypeID", "SaveFlag", "Name", "VoucherID", "GroupID", "Reference", "Attachments"}) {
    expected.push_back(std::string(f) + " get");
    expected.push_back(std::string(f) + " let");
  }
  expected.insert(expected.end(), {"Entries get", "Modified get", "ResetModified", "Clone"});
  EXPECT_EQ(Slots(*VoucherTemp::ClassInfo()), expected);
  EXPECT_EQ(Slots(*VoucherTempSet::ClassInfo()),
            (std::vector<std::string>{"ListOptions get", "ListOptions let", "Filter get", "Filter let", "Sort get",
                                      "Sort let", "Refresh", "RecordSet get", "RecordSet set", "GetCurrent", "GetNext",
                                      "Count get", "Item get", "NewEnum", "ExistenceCheck", "CreateNew", "Remove"}));
  // Item is not the set's default member.
  EXPECT_NE(ErrorOf([&] { CallDefault(Variant(set_), {Variant(8)}); }), 0);
}

// A template over no record reads zero or empty values and makes no server call.
TEST_F(VoucherTempTest, ANewTemplateReadsItsDefaults) {
  auto t = TempOver(nullptr);
  EXPECT_EQ(t->get_VoucherTempID(), 0);
  // SaveFlag reads as the string "0", not a number.
  EXPECT_EQ(t->get_SaveFlag(), "0");
  EXPECT_EQ(t->get_TypeID(), 0);
  EXPECT_EQ(t->get_Name(), "");
  EXPECT_EQ(t->get_VoucherID(), 0);
  EXPECT_EQ(t->get_Entries()->get_Count(), 0);
  // Reading the lines gave the record an empty _Entries without a change.
  EXPECT_TRUE(t->get_Properties()->Lookup("_Entries"));
  EXPECT_FALSE(t->get_Modified());

  // VoucherID is a field of the record, unlike the voucher's member.
  t->put_VoucherID(12);
  // The value is stored under FVoucherID in the dictionary that Properties wraps.
  EXPECT_EQ(t->get_Properties()->get_Dictionary()->Item("FVoucherID"), Variant(12));
}

TEST_F(VoucherTempTest, ConstructKeepsACopyOfTheRecordAsBaseline) {
  DictionaryPtr record = Temp8();
  auto t = TempOver(record);
  EXPECT_EQ(t->get_VoucherTempID(), 8);
  // The baseline is a copy, not the caller's record: editing the record, even inside a line,
  // leaves the baseline and the current values as they were.
  EXPECT_NE(t->get_DictOrig(), record);
  record->SetItem("FName", Variant("changed"));
  ObjectAs<Dictionary>(ObjectAs<Vector>(record->Item("_Entries"))->Item(1))->SetItem("FExplanation", Variant("x"));
  EXPECT_EQ(t->get_DictOrig()->Item("FName"), Variant("工资"));
  EXPECT_EQ(FirstExplanation(t->get_DictOrig()), "pay");
  EXPECT_EQ(t->get_Name(), "工资");

  // A second Construct replaces the state; with no FVoucherID in the new record the identifier
  // reads 0.
  t->Construct(Record({{"FName", Variant("x")}}), nullptr);  // no FVoucherTempID: 0
  EXPECT_EQ(t->get_VoucherTempID(), 0);
}

// A template goes to the server only when its change flag is set, and a change made inside a line
// sets that flag too.
TEST_F(VoucherTempTest, ChangingALineMarksTheTemplateAndSaveSendsTheTree) {
  auto t = TempOver(Temp8());
  EXPECT_FALSE(t->get_Modified());
  t->SaveChanges();
  EXPECT_EQ(tupdate_->creations(), 0);  // nothing changed: nothing sent

  t->get_Entries()->get_Item(1)->put_Explanation("salary");
  EXPECT_TRUE(t->get_Modified());
  t->SaveChanges();
  ASSERT_EQ(tupdate_->CallsTo("Update").size(), 1u);
  const RecordedCall update = tupdate_->CallsTo("Update")[0];
  ASSERT_EQ(update.args.size(), 3u);
  // Update takes the fixture's kProps, the identifier by reference and the whole record tree with
  // its lines.
  EXPECT_EQ(update.args[0].value, Variant(kProps));
  EXPECT_EQ(update.args[1].value, Variant(8));
  EXPECT_TRUE(update.args[1].by_ref);
  DictionaryPtr sent = ObjectAs<Dictionary>(update.args[2].value);
  ASSERT_TRUE(sent);
  EXPECT_EQ(FirstExplanation(sent), "salary");
  // Unlike a voucher's save, the template's save adds no machine name or address to the record.
  EXPECT_FALSE(sent->Lookup("MachineName"));
  EXPECT_FALSE(sent->Lookup("IPAddress"));

  // Read back with Construct: the server's record, a new change flag.
  ASSERT_EQ(tinfo_->CallsTo("GetDetail").size(), 1u);
  EXPECT_EQ(tinfo_->CallsTo("GetDetail")[0].Positional(), (std::vector<Variant>{Variant(kProps), Variant(8)}));
  EXPECT_FALSE(t->get_Modified());
  // The answer carries Temp8's "pay", so the line shows the server's value after the save, not the
  // "salary" that was sent.
  EXPECT_EQ(t->get_Entries()->get_Item(1)->get_Explanation(), "pay");
}

// For a template whose identifier is 0 the save calls Create, takes the identifier it returns and
// reads the template back by that identifier.
TEST_F(VoucherTempTest, SaveChangesCreatesANewTemplate) {
  tupdate_->On("Create", Variant(8));
  auto t = TempOver(nullptr);
  t->put_Name("工资");
  t->SaveChanges();
  ASSERT_EQ(tupdate_->CallsTo("Create").size(), 1u);
  const RecordedCall create = tupdate_->CallsTo("Create")[0];
  ASSERT_EQ(create.args.size(), 2u);
  DictionaryPtr sent = ObjectAs<Dictionary>(create.args[1].value);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Item("FName"), Variant("工资"));
  EXPECT_FALSE(sent->Lookup("MachineName"));
  EXPECT_EQ(t->get_VoucherTempID(), 8);
  // The two lines come from GetDetail's Temp8, not from anything the test set.
  EXPECT_EQ(t->get_Entries()->get_Count(), 2);  // read back
}

TEST_F(VoucherTempTest, CancelChangesRestoresTheLinesOfTheBaseline) {
  auto t = TempOver(Temp8());
  t->get_Entries()->get_Item(1)->put_Explanation("salary");
  // Adding a line and editing another are both undone by CancelChanges, which rebuilds the lines
  // from the baseline.
  t->get_Entries()->Add();
  t->CancelChanges();
  EXPECT_EQ(t->get_Entries()->get_Count(), 2);
  EXPECT_EQ(t->get_Entries()->get_Item(1)->get_Explanation(), "pay");
  EXPECT_FALSE(t->get_Modified());
  EXPECT_TRUE(t->get_Properties()->get_Modified());  // the dictionary's mark stays set
}

// ResetModified clears the template's flag and the line set's flag but keeps the edited value.
TEST_F(VoucherTempTest, ResetModifiedClearsTheLinesMarksToo) {
  auto t = TempOver(Temp8());
  t->get_Entries()->get_Item(2)->put_Explanation("cash");
  Call(Variant(t), "ResetModified");
  EXPECT_FALSE(t->get_Modified());
  EXPECT_FALSE(t->get_Entries()->get_Modified());
  EXPECT_EQ(t->get_Entries()->get_Item(2)->get_Explanation(), "cash");
}

// A clone takes the current values and its own copy of the baseline, so cancelling on the clone
// returns to the original's baseline name.
TEST_F(VoucherTempTest, CloneCopiesTheCurrentValuesAndTheBaseline) {
  auto t = TempOver(Temp8());
  t->put_Name("月末");
  auto clone = ObjectAs<VoucherTemp>(Call(Variant(t), "Clone"));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->get_Name(), "月末");
  EXPECT_EQ(clone->get_VoucherTempID(), 8);
  EXPECT_EQ(clone->get_DictOrig()->Item("FName"), Variant("工资"));
  EXPECT_NE(clone->get_DictOrig(), t->get_DictOrig());
  clone->get_Entries()->get_Item(1)->put_Explanation("other");
  // The clone's lines are separate objects, so editing them leaves the original's first line at
  // "pay".
  EXPECT_EQ(t->get_Entries()->get_Item(1)->get_Explanation(), "pay");
  clone->CancelChanges();
  EXPECT_EQ(clone->get_Name(), "工资");
}

// ---- VoucherTempSet ----------------------------------------------------------------

TEST_F(VoucherTempTest, ListsFiltersAndSortsOnlyAndYieldsTemplates) {
  // ListOptions is set but is not among the positional arguments GetList receives below.
  set_->put_ListOptions(4);
  set_->put_Filter("FTypeID = 2");
  set_->put_Sort("FName");
  std::vector<std::tuple<int32_t, std::string, int32_t>> seen;
  // Each enumerates the set as a late-bound client would and yields one VoucherTemp per row,
  // loading the list on first use.
  for (const Variant& v : Each(Variant(set_))) {
    auto t = ObjectAs<VoucherTemp>(v);
    ASSERT_TRUE(t);
    seen.emplace_back(t->get_VoucherTempID(), t->get_Name(), t->get_TypeID());
  }
  EXPECT_EQ(seen, (std::vector<std::tuple<int32_t, std::string, int32_t>>{{8, "工资", 2}, {9, "折旧", 3}}));
  ASSERT_EQ(tinfo_->CallsTo("GetList").size(), 1u);
  const RecordedCall call = tinfo_->CallsTo("GetList")[0];
  // GetList receives kProps, then the filter and the sort, both by reference.
  EXPECT_EQ(call.Positional(), (std::vector<Variant>{Variant(kProps), Variant("FTypeID = 2"), Variant("FName")}));
  EXPECT_TRUE(call.args[1].by_ref && call.args[2].by_ref);

  // Count and GetNext work on the rows already loaded, so GetList stays at one call.
  EXPECT_EQ(set_->get_Count(), 2);
  EXPECT_EQ(set_->GetNext()->get_Name(), "工资");
  EXPECT_EQ(set_->GetNext()->get_VoucherTempID(), 9);
  // Once GetNext has returned both rows, GetCurrent raises kInvalidCall.
  EXPECT_EQ(ErrorOf([&] { set_->GetCurrent(); }), err::kInvalidCall);
  EXPECT_EQ(tinfo_->CallsTo("GetList").size(), 1u);
}

TEST_F(VoucherTempTest, ItemByIdentifierOrByPeriodGroupAndNumber) {
  // An identifier given as a double is sent as the whole number 8, by reference, to GetDetail.
  auto by_id = ObjectAs<VoucherTemp>(GetProp(Variant(set_), "Item", {Variant(8.0)}));
  EXPECT_EQ(by_id->get_Entries()->get_Count(), 2);
  const RecordedCall detail = tinfo_->CallsTo("GetDetail")[0];
  EXPECT_EQ(detail.Positional(), (std::vector<Variant>{Variant(kProps), Variant(8)}));
  EXPECT_TRUE(detail.args[1].by_ref);

  // Each case leads to a lookup by number; the second case shows that the string "8" is not taken
  // as an identifier and that group 1 is sent as the text "1".
  struct {
    std::vector<Variant> args;      // key, period, group, number
    std::vector<Variant> expected;  // period, group, number as sent
  } cases[] = {
      {{Variant::Missing(), Variant(int16_t{3}), Variant("记"), Variant(12.0)}, {Variant(3), Variant("记"), Variant(12)}},
      {{Variant("8"), Variant(3), Variant(1), Variant(12)}, {Variant(3), Variant("1"), Variant(12)}},
      {{Variant::Missing(), Variant::Missing(), Variant::Missing(), Variant::Missing()},
       {Variant(0), Variant(""), Variant(0)}},
  };
  for (const auto& c : cases) {
    // Clearing the record before each case lets index 0 stand for this case's call only.
    tinfo_->ClearRecord();
    auto t = set_->Item(c.args[0], c.args[1], c.args[2], c.args[3]);
    EXPECT_EQ(t->get_VoucherTempID(), 8);
    ASSERT_EQ(tinfo_->CallsTo("GetDetailByNumber").size(), 1u);
    const RecordedCall call = tinfo_->CallsTo("GetDetailByNumber")[0];
    // The first argument is kProps; the three checked after it are period, group and number, each
    // sent by reference.
    ASSERT_EQ(call.args.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(call.args[i + 1].value, c.expected[i]) << i;
      EXPECT_TRUE(call.args[i + 1].by_ref);
    }
  }

  // No such template: one over an empty record.
  auto none = set_->Item(Variant(99));
  // The set still returns a template, over an empty record, with identifier 0.
  EXPECT_EQ(none->get_VoucherTempID(), 0);
  EXPECT_EQ(none->get_Properties()->get_Count(), 0);
}

TEST_F(VoucherTempTest, ExistenceCheckByIdentifierOrByAllThreeKeys) {
  tinfo_->On("ExistenceCheck", Variant(8));
  Variant set(set_);
  // Given only an identifier, ExistenceCheck passes kProps and the identifier by reference.
  EXPECT_EQ(CLng(Call(set, "ExistenceCheck", {Variant(8)})), 8);
  const RecordedCall by_id = tinfo_->CallsTo("ExistenceCheck")[0];
  EXPECT_EQ(by_id.Positional(), (std::vector<Variant>{Variant(kProps), Variant(8)}));
  EXPECT_TRUE(by_id.args[1].by_ref);

  tinfo_->ClearRecord();
  // Given the three keys, only kProps is positional, and Period, Group and Number go as named
  // arguments.
  EXPECT_EQ(set_->ExistenceCheck(Variant::Missing(), Variant(3), Variant("记"), Variant(12)), 8);
  const RecordedCall by_key = tinfo_->CallsTo("ExistenceCheck")[0];
  ASSERT_EQ(by_key.Positional().size(), 1u);
  EXPECT_EQ(by_key.NamedArg("Period"), Variant(3));
  EXPECT_EQ(by_key.NamedArg("Group"), Variant("记"));
  EXPECT_EQ(by_key.NamedArg("Number"), Variant(12));

  // A missing key (here the number, or all three) returns 0 without asking the server.
  for (auto args : {std::vector<Variant>{Variant::Missing(), Variant(3), Variant("记"), Variant::Missing()},
                    std::vector<Variant>{Variant::Missing(), Variant::Missing(), Variant::Missing(),
                                         Variant::Missing()}}) {
    tinfo_->ClearRecord();
    EXPECT_EQ(set_->ExistenceCheck(args[0], args[1], args[2], args[3]), 0);
    // The info component is still created, but no member of it is called.
    EXPECT_EQ(tinfo_->creations(), 1);  // created, not asked
    EXPECT_TRUE(tinfo_->calls().empty());
  }
}

// Remove deletes an identifier directly; given the three keys it first resolves them with
// ExistenceCheck (answer 9) and then deletes 9.
TEST_F(VoucherTempTest, RemoveDeletesByIdentifierOrByTheThreeKeys) {
  tinfo_->On("ExistenceCheck", Variant(9));
  set_->Remove(Variant(8));
  Call(Variant(set_), "Remove", {Named("Period", Variant(3)), Named("Group", Variant("记")), Named("Number", Variant(2))});
  std::vector<RecordedCall> deletes = tupdate_->CallsTo("Delete");
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[0].Positional(), (std::vector<Variant>{Variant(kProps), Variant(8)}));
  EXPECT_EQ(deletes[1].Positional(), (std::vector<Variant>{Variant(kProps), Variant(9)}));
  EXPECT_EQ(tinfo_->CallsTo("ExistenceCheck")[0].NamedArg("Number"), Variant(2));
}

// Each case ends in kInvalidCall before any Delete; only the case with all three keys asks the
// server, and its answer 0 is refused.
TEST_F(VoucherTempTest, RemoveWithoutAnIdentifierRaisesFive) {
  tinfo_->On("ExistenceCheck", Variant(0));
  struct {
    std::vector<Variant> args;  // key, period, group, number
    bool looked_up;
  } cases[] = {
      {{Variant::Missing(), Variant::Missing(), Variant::Missing(), Variant::Missing()}, false},
      {{Variant("8"), Variant::Missing(), Variant::Missing(), Variant::Missing()}, false},
      {{Variant::Missing(), Variant(3), Variant("记"), Variant::Missing()}, false},
      {{Variant(0), Variant::Missing(), Variant::Missing(), Variant::Missing()}, false},
      {{Variant::Missing(), Variant(3), Variant("记"), Variant(99)}, true},
  };
  for (const auto& c : cases) {
    tinfo_->ClearRecord();
    EXPECT_EQ(ErrorOf([&] { set_->Remove(c.args[0], c.args[1], c.args[2], c.args[3]); }), err::kInvalidCall);
    EXPECT_EQ(tinfo_->Called("ExistenceCheck"), c.looked_up);
  }
  // The update component is never created, so no delete could have been sent.
  EXPECT_EQ(tupdate_->creations(), 0);
}

TEST_F(VoucherTempTest, CreateNewSetsOnlyTheGroup) {
  // With no arguments the template has an empty record and no change mark.
  std::shared_ptr<VoucherTemp> bare = set_->CreateNew();
  EXPECT_EQ(bare->get_VoucherTempID(), 0);
  EXPECT_EQ(bare->get_Properties()->get_Count(), 0);
  EXPECT_FALSE(bare->get_Modified());

  // Of period 3, group "7" and number 12, only the group is stored, converted from text to 7, and
  // setting it marks the template changed.
  auto t = ObjectAs<VoucherTemp>(Call(Variant(set_), "CreateNew", {Variant(3), Variant("7"), Variant(12)}));
  EXPECT_EQ(t->get_GroupID(), 7);
  EXPECT_EQ(t->get_Properties()->get_Count(), 1);  // period and number set nothing
  EXPECT_TRUE(t->get_Modified());

  // A period that cannot be read as a number raises kTypeMismatch, and no server component is
  // created by any of these calls.
  EXPECT_EQ(ErrorOf([&] { set_->CreateNew(Variant("March")); }), err::kTypeMismatch);
  EXPECT_EQ(tinfo_->creations() + tupdate_->creations(), 0);
}

}  // namespace
}  // namespace qxcgl
