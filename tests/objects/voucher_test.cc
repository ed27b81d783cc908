// Voucher: header field rules, the entity protocol as the voucher differs
// from it, the workflow steps and the calls they make.
#include "currency_fixture.h"  // Slots
#include "voucher_fixture.h"

namespace qxcgl {
namespace {

TEST_F(VoucherTest, MembersInSlotOrder) {
  // gl gives the get and let slot names of one read-write field, in that order.
  auto gl = [](const std::string& name) { return std::vector<std::string>{name + " get", name + " let"}; };
  std::vector<std::string> expected{"Construct",  "DictOrig get", "VoucherID get", "VoucherID let", "Properties get",
                                    "Refresh",    "Refresh1",     "SaveChanges",   "SaveChanges1",  "CancelChanges",
                                    "Check",      "UnCheck",      "Approve",       "UnApprove",     "Cash",
                                    "UnCash"};
  auto add = [&](std::vector<std::string> more) { expected.insert(expected.end(), more.begin(), more.end()); };
  for (const char* f : {"Number", "VoucherDate", "TransDate", "Period", "Year", "ObjectName", "Parameter", "GroupID",
                        "SerialNum", "Reference", "Explanation", "Attachments"})
    add(gl(f));
  add({"DebitTotal get", "CreditTotal get", "Checked get", "Posted get"});
  add(gl("PreparerID"));
  add({"CheckerID get", "PosterID get", "Cashier get", "CashierID get"});
  for (const char* f : {"Handler", "TranType", "InternalInd"}) add(gl(f));
  add({"OwnerGroupID get", "Summarized get", "Entries get", "Checker get"});
  add(gl("Group"));
  add({"Poster get"});
  add(gl("Preparer"));
  add({"Modified get", "ResetModified", "HasForCyOrUnit get", "ValueChanged", "ValueDifferent", "Clone",
       "Approver get", "ApproveID get"});
  for (const char* f : {"FootNote", "EditMode", "BillInfo"}) add(gl(f));
  add({"ShowDeleted let"});
  for (const char* f : {"AmortizeSchemeID", "LockDate", "BlankOutFlag"}) add(gl(f));
  add({"ConstructEx", "DebitTotal2 get", "CreditTotal2 get"});
  add(gl("IsCheckAccountItem"));
  EXPECT_EQ(Slots(*Voucher::ClassInfo()), expected);

  // Voucher5 holds number 12; the default call with "FNumber" goes to Properties and returns an
  // item whose Value reads 12.
  Variant v(VoucherOver(Voucher5()));
  EXPECT_EQ(CLng(GetProp(CallDefault(v, {Variant("FNumber")}), "Value")), 12);  // Properties is the default
}

TEST_F(VoucherTest, ANewVoucherReadsItsDefaults) {
  auto v = VoucherOver(nullptr);
  EXPECT_EQ(v->get_VoucherID(), 0);
  // With no stored footnote, FootNote reads a single space; EditMode reads "2" and PreparerID -1.
  EXPECT_EQ(v->get_FootNote(), " ");
  EXPECT_EQ(v->get_EditMode(), "2");
  EXPECT_EQ(v->get_PreparerID(), -1);
  EXPECT_EQ(v->get_TransDate(), Date{});
  EXPECT_EQ(v->get_Explanation(), "");
  EXPECT_EQ(v->get_DebitTotal(), Money(0));
  EXPECT_FALSE(v->get_HasForCyOrUnit());
  EXPECT_EQ(v->get_BillInfo(), nullptr);
  // Reading the lines gave the record an empty _Entries without a change.
  EXPECT_TRUE(v->get_Properties()->Lookup("_Entries"));
  EXPECT_FALSE(v->get_Modified());

  // A stored empty footnote also reads as a single space.
  auto blank_note = VoucherOver(Record({{"FFootNote", Variant("")}}));
  EXPECT_EQ(blank_note->get_FootNote(), " ");
}

// Each name reads blank unless its identifier field holds a value other than -1; an absent
// identifier counts as -1.
TEST_F(VoucherTest, WorkflowNamesReadBlankWhileTheirIdentifierIsMinusOne) {
  struct {
    const char* name;
    const char* name_key;
    const char* id_key;
  } cases[] = {{"Checker", "FChecker", "FCheckerID"},
               {"Poster", "FPoster", "FPosterID"},
               {"Cashier", "FCashier", "FCashierID"},
               {"Approver", "FApprover", "FApproveID"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Here no identifier is stored, so "ann" stays hidden.
    EXPECT_EQ(CStr(GetProp(Variant(VoucherOver(Record({{c.name_key, Variant("ann")}}))), c.name)), "");
    EXPECT_EQ(CStr(GetProp(Variant(VoucherOver(Record({{c.name_key, Variant("ann")}, {c.id_key, Variant(-1)}}))),
                           c.name)),
              "");
    // Identifier 3 is not -1, so the stored name shows.
    EXPECT_EQ(CStr(GetProp(Variant(VoucherOver(Record({{c.name_key, Variant("ann")}, {c.id_key, Variant(3)}}))),
                           c.name)),
              "ann");
  }
}

// Only a stored 1 reads true; a stored boolean true reads false, and writing stores 1 or 0, not a
// boolean.
TEST_F(VoucherTest, BlankOutFlagIsTrueOnlyForAStoredOne) {
  EXPECT_FALSE(VoucherOver(Record({{"FBlankOutFlag", Variant(true)}}))->get_BlankOutFlag());
  EXPECT_TRUE(VoucherOver(Record({{"FBlankOutFlag", Variant(1)}}))->get_BlankOutFlag());
  auto v = VoucherOver(nullptr);
  DictionaryPtr dict = v->get_Properties()->get_Dictionary();
  v->put_BlankOutFlag(true);
  EXPECT_EQ(dict->Item("FBlankOutFlag"), Variant(1));
  EXPECT_TRUE(v->get_BlankOutFlag());
  v->put_BlankOutFlag(false);
  EXPECT_EQ(dict->Item("FBlankOutFlag"), Variant(0));
}

TEST_F(VoucherTest, HeaderWriteRules) {
  auto v = VoucherOver(Record({{"FIsAmortize", Variant(1)}}));
  DictionaryPtr dict = v->get_Properties()->get_Dictionary();
  // An empty object name is stored as Null but still reads as "".
  v->put_ObjectName("");
  v->put_Parameter("p");
  EXPECT_TRUE(dict->Item("FObjectName").IsNull());
  EXPECT_EQ(v->get_ObjectName(), "");
  EXPECT_EQ(dict->Item("FParameter"), Variant("p"));

  v->put_PreparerID(7);
  // PreparerID is stored as a 16-bit integer, so 40000, above 32767, raises kOverflow when written
  // late-bound.
  EXPECT_EQ(dict->Item("FPreparerID"), Variant(int16_t{7}));
  EXPECT_EQ(ErrorOf([&] { LetProp(Variant(v), "PreparerID", Variant(40000)); }), err::kOverflow);

  v->put_AmortizeSchemeID(4);
  EXPECT_EQ(dict->Item("FAmortizeSchemeID"), Variant(4));
  // The write goes to FAmortizeSchemeID, but the read comes from FIsAmortize, here 1.
  EXPECT_EQ(v->get_AmortizeSchemeID(), 1);  // read from FIsAmortize

  v->put_LockDate(true);
  EXPECT_EQ(dict->Item("FLockDate"), Variant(true));

  DictionaryPtr bill = Dictionary::New();
  v->put_BillInfo(bill);
  EXPECT_EQ(v->get_BillInfo(), bill);
  // Setting BillInfo to Nothing removes the key, and the voucher counts as changed.
  LetProp(Variant(v), "BillInfo", Variant::Nothing());
  EXPECT_FALSE(dict->Lookup("BillInfo"));
  EXPECT_TRUE(v->get_Modified());
}

TEST_F(VoucherTest, ExplanationReadsTheFirstLineThatHasOne) {
  // The first line has no explanation, so the read takes "rent" from the second and ignores the
  // header field that the write sets.
  auto v = VoucherOver(Header({}, {Line({{"FAccountID", Variant(1)}}), Line({{"FExplanation", Variant("rent")}}),
                                  Line({{"FExplanation", Variant("fee")}})}));
  v->put_Explanation("header text");
  EXPECT_EQ(v->get_Properties()->get_Dictionary()->Item("FExplanation"), Variant("header text"));
  EXPECT_EQ(v->get_Explanation(), "rent");
}

TEST_F(VoucherTest, TotalsAndForeignCurrencyComeFromTheLines) {
  const Variant rmb(1);
  // DebitTotal sums lines with FDC 1 (100); CreditTotal sums the rest, including the line with no
  // FDC (60 + 40 = 100); the header's 7 is read only by DebitTotal2.
  auto v = VoucherOver(Header({{"FDebitTotal", Variant(Money(7))}},
                              {Line({{"FDC", Variant(1)}, {"FAmount", Variant(Money(100))}, {"FCurrencyID", rmb}}),
                               Line({{"FDC", Variant(0)}, {"FAmount", Variant(Money(60))}, {"FCurrencyID", rmb}}),
                               Line({{"FAmount", Variant(Money(40))}, {"FCurrencyID", rmb}})}));
  EXPECT_EQ(v->get_DebitTotal(), Money(100));
  EXPECT_EQ(v->get_CreditTotal(), Money(100));
  EXPECT_EQ(v->get_DebitTotal2(), Money(7));  // the server's figure
  EXPECT_FALSE(v->get_HasForCyOrUnit());
  v->get_Entries()->get_Item(2)->put_MeasureUnitID(3);
  EXPECT_TRUE(v->get_HasForCyOrUnit());
  // A line without FCurrencyID reads 0, which counts as foreign.
  EXPECT_TRUE(VoucherOver(Header({}, {Line({{"FAccountID", Variant(1)}})}))->get_HasForCyOrUnit());
}

// ---- Construct and Refresh -----------------------------------------------------

TEST_F(VoucherTest, ConstructReadsTheIdentifierFromAnyRecord) {
  DictionaryPtr record = Voucher5();
  auto v = VoucherOver(record);
  EXPECT_EQ(v->get_VoucherID(), 5);
  // Unlike the template, the voucher keeps the caller's record itself as its baseline.
  EXPECT_EQ(v->get_DictOrig(), record);
  v->put_Number(13);
  EXPECT_EQ(CLng(record->Item("FNumber")), 12);  // the baseline is never written

  // A null record keeps identifier 5; a record without FVoucherID sets it to 0.
  v->Construct(nullptr, nullptr);
  EXPECT_EQ(v->get_VoucherID(), 5);  // no record: kept
  v->Construct(Record({{"FNumber", Variant(1)}}), nullptr);
  EXPECT_EQ(v->get_VoucherID(), 0);  // a record without the key: 0

  Variant late(Voucher::New());
  Variant dict(Voucher5()), xa;
  // The late-bound Construct takes the record and a second, empty argument, both by reference;
  // ConstructEx takes the record alone.
  Call(late, "Construct", {ByRef(dict), ByRef(xa)});
  EXPECT_EQ(CLng(GetProp(late, "VoucherID")), 5);
  Call(late, "ConstructEx", {Variant(Record({{"FVoucherID", Variant(8)}}))});
  EXPECT_EQ(CLng(GetProp(late, "VoucherID")), 8);
}

// With identifier 0 there is nothing to read, so no component is created and the local number 3
// stays.
TEST_F(VoucherTest, RefreshOfANewVoucherAsksNothing) {
  auto v = VoucherOver(nullptr);
  v->put_Number(3);
  v->Refresh();
  EXPECT_EQ(vinfo_->creations(), 0);
  EXPECT_EQ(v->get_Number(), 3);
}

TEST_F(VoucherTest, RefreshRebuildsFromTheServerWithTheShowDeletedFlag) {
  auto v = VoucherOver(Record({{"FVoucherID", Variant(5)}, {"FNumber", Variant(1)}}));
  v->put_Number(99);
  // ShowDeleted 2 is sent to GetDetail as the boolean true in the third, by-reference argument.
  LetProp(Variant(v), "ShowDeleted", Variant(2));
  v->Refresh();
  ASSERT_EQ(vinfo_->CallsTo("GetDetail").size(), 1u);
  const RecordedCall call = vinfo_->CallsTo("GetDetail")[0];
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[0].value, Variant(kProps));
  EXPECT_EQ(call.args[1].value, Variant(5));
  EXPECT_TRUE(call.args[1].by_ref);
  EXPECT_EQ(call.args[2].value, Variant(true));
  EXPECT_TRUE(call.args[2].by_ref);
  // The server's number 12 replaces the local 99, and both the voucher's and the dictionary's
  // change marks are cleared.
  EXPECT_EQ(v->get_Number(), 12);
  EXPECT_EQ(v->get_Entries()->get_Count(), 2);
  EXPECT_FALSE(v->get_Modified());
  EXPECT_FALSE(v->get_Properties()->get_Modified());

  // A refresh that finds no record keeps the identifier that was set but clears the other fields,
  // so Number reads 0.
  v->put_VoucherID(6);  // the server has no voucher 6
  v->Refresh();
  EXPECT_EQ(v->get_VoucherID(), 6);
  EXPECT_EQ(v->get_Number(), 0);
}

// ---- Saving ------------------------------------------------------------------------

TEST_F(VoucherTest, SavingAnUnchangedVoucherOnlyStampsTheRecord) {
  auto v = VoucherOver(Voucher5());
  v->put_IsCheckAccountItem(true);
  v->SaveChanges();
  DictionaryPtr dict = v->get_Properties()->get_Dictionary();
  EXPECT_EQ(dict->Item("MachineName"), Variant("FAKEHOST"));
  EXPECT_EQ(dict->Item("IPAddress"), Variant("192.0.2.10"));
  // The full save also stores the IsCheckAccountItem value; the lean save stores it only if set,
  // and here it was not.
  EXPECT_EQ(dict->Item("IsCheckAccountItem"), Variant(true));

  auto lean = VoucherOver(Voucher5());
  lean->SaveChanges1();
  DictionaryPtr lean_dict = lean->get_Properties()->get_Dictionary();
  EXPECT_TRUE(lean_dict->Lookup("MachineName"));
  EXPECT_TRUE(lean_dict->Lookup("IPAddress"));
  EXPECT_FALSE(lean_dict->Lookup("IsCheckAccountItem"));
  EXPECT_EQ(vupdate_->creations() + vinfo_->creations(), 0);
}

TEST_F(VoucherTest, SavingAStoredVoucherChecksItsCashFlowFirst) {
  // The answer of CheckExistCashProfit decides the order: 3 adds ClearCashFlow before Update, 2
  // goes straight to Update.
  for (int32_t answer : {3, 2}) {
    SCOPED_TRACE(answer);
    vinfo_->ClearRecord();
    vupdate_->ClearRecord();
    std::vector<std::string> log;
    vinfo_->On("CheckExistCashProfit", RecordingFake::Answer([&](std::span<const Arg>) {
                 log.push_back("CheckExistCashProfit");
                 return Variant(answer);
               }));
    vupdate_->On("ClearCashFlow", RecordingFake::Answer([&](std::span<const Arg>) {
                   log.push_back("ClearCashFlow");
                   return Variant();
                 }));
    vupdate_->On("Update", RecordingFake::Answer([&](std::span<const Arg> a) {
                   // a[2] is the record being saved, so the log shows the number the update
                   // carried.
                   log.push_back("Update " + CStr(ObjectAs<Dictionary>(a[2].get())->Item("FNumber")));
                   return Variant();
                 }));

    auto v = VoucherOver(Voucher5());
    v->put_Number(13);
    v->SaveChanges();
    std::vector<std::string> expected{"CheckExistCashProfit", "ClearCashFlow", "Update 13"};
    // Without answer 3, ClearCashFlow is dropped from the expected log.
    if (answer != 3) expected.erase(expected.begin() + 1);
    EXPECT_EQ(log, expected);
    for (const RecordedCall& c : vinfo_->CallsTo("CheckExistCashProfit")) {
      EXPECT_EQ(c.args[1].value, Variant(5));
      EXPECT_TRUE(c.args[1].by_ref);
    }
    EXPECT_TRUE(vupdate_->CallsTo("Update")[0].args[1].by_ref);
    EXPECT_FALSE(vinfo_->Called("GetDetail"));  // the saved values are kept, not re-read

    // After the save the saved values become the baseline, so cancelling the later 14 returns to
    // 13.
    EXPECT_FALSE(v->get_Modified());
    v->put_Number(14);
    v->CancelChanges();
    EXPECT_EQ(v->get_Number(), 13);
  }
}

TEST_F(VoucherTest, SavingANewVoucherCreatesThenRereads) {
  vupdate_->On("Create", Variant(5));
  // CreateNew(2005) gives a voucher with identifier 0 and FYear 2005, so the save calls Create.
  auto v = VoucherSet::New()->CreateNew(Variant(2005));
  v->SaveChanges();
  ASSERT_EQ(vupdate_->CallsTo("Create").size(), 1u);
  std::vector<Variant> args = vupdate_->CallsTo("Create")[0].Positional();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(CLng(ObjectAs<Dictionary>(args[1])->Item("FYear")), 2005);
  // A new voucher skips the cash-flow check and is read back once with GetDetail.
  EXPECT_FALSE(vinfo_->Called("CheckExistCashProfit"));
  EXPECT_EQ(vinfo_->CallsTo("GetDetail").size(), 1u);
  EXPECT_EQ(v->get_VoucherID(), 5);
  EXPECT_EQ(v->get_Number(), 12);  // as the server holds it
  EXPECT_FALSE(v->get_Modified());
}

TEST_F(VoucherTest, TheLeanSaveKeepsTheChangesPending) {
  vupdate_->On("Create", Variant(5));
  auto fresh = VoucherSet::New()->CreateNew(Variant(2005));
  // The lean save takes the identifier from Create but neither reads back nor clears the change
  // flag.
  fresh->SaveChanges1();
  EXPECT_EQ(fresh->get_VoucherID(), 5);
  EXPECT_EQ(fresh->get_Year(), 2005);
  EXPECT_TRUE(fresh->get_Modified());
  EXPECT_FALSE(vinfo_->Called("GetDetail"));
  // The identifier is now 5 while the baseline has none, so ValueChanged reports a change.
  EXPECT_TRUE(fresh->ValueChanged());  // VoucherID now differs from the record's

  auto stored = VoucherOver(Voucher5());
  stored->put_Number(13);
  stored->SaveChanges1();
  EXPECT_EQ(vupdate_->CallsTo("Update").size(), 1u);
  EXPECT_TRUE(stored->get_Modified());
  // After the lean Update, the baseline still holds the old number 12.
  EXPECT_EQ(CLng(stored->get_DictOrig()->Item("FNumber")), 12);
  EXPECT_FALSE(vinfo_->Called("GetDetail"));
}

TEST_F(VoucherTest, CancelChangesLeavesTheRecordMarked) {
  auto v = VoucherOver(Voucher5());
  v->put_Number(13);
  // Both a header field and a line are restored from the baseline.
  v->get_Entries()->get_Item(1)->put_AccountID(9);
  v->CancelChanges();
  EXPECT_EQ(v->get_Number(), 12);
  EXPECT_EQ(v->get_Entries()->get_Item(1)->get_AccountID(), 1);
  EXPECT_FALSE(v->get_Modified());
  // CancelChanges clears the voucher's flag but leaves the dictionary's own mark set.
  EXPECT_TRUE(v->get_Properties()->get_Modified());
}

TEST_F(VoucherTest, Refresh1TakesTheCurrentValuesAsTheBaseline) {
  auto v = VoucherOver(Voucher5());
  v->get_Properties()->get_Dictionary()->SetItem("FVoucherID", Variant(8));
  v->put_Number(13);
  // Refresh1 makes the current values the baseline without a server call and reads the identifier
  // again from the dictionary.
  v->Refresh1();
  EXPECT_FALSE(v->get_Modified());
  EXPECT_EQ(v->get_VoucherID(), 8);
  EXPECT_EQ(CLng(v->get_DictOrig()->Item("FNumber")), 13);
  EXPECT_EQ(vinfo_->creations(), 0);
}

// ---- Workflow -------------------------------------------------------------------

struct StepCase {
  // step names the late-bound member to call, state the record the voucher is built over, call the
  // server member expected, and flag the boolean expected as its third argument.
  const char* step;
  Fields state;
  const char* call;  // nullptr: refused without a call
  bool flag;
};

class WorkflowTest : public VoucherTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(WorkflowTest, CallsTheServerOnlyWhenTheStateAllows) {
  const StepCase& c = GetParam();
  auto v = VoucherOver(Record(c.state));
  Call(Variant(v), c.step);
  if (c.call == nullptr) {
    EXPECT_EQ(vupdate_->creations(), 0);
    EXPECT_TRUE(vupdate_->calls().empty());
    EXPECT_EQ(vinfo_->creations(), 0);
    return;
  }
  // When a step is allowed, it makes exactly one call to the update component.
  ASSERT_EQ(vupdate_->calls().size(), 1u);
  const RecordedCall call = vupdate_->calls()[0];
  EXPECT_EQ(call.member, c.call);
  // Cash gets a fourth argument, a dictionary; the other steps get three.
  const bool cash = std::string(c.call) == "Cash";
  ASSERT_EQ(call.args.size(), cash ? 4u : 3u);
  EXPECT_EQ(call.args[1].value, Variant(5));
  EXPECT_TRUE(call.args[1].by_ref);
  EXPECT_EQ(call.args[2].value, Variant(c.flag));
  if (cash) {
    EXPECT_TRUE(ObjectAs<Dictionary>(call.args[3].value));
  }
  // Each allowed step ends with a refresh, so the number reads the server's 12.
  EXPECT_EQ(vinfo_->CallsTo("GetDetail").size(), 1u);  // then Refresh
  EXPECT_EQ(v->get_Number(), 12);
}

const Fields kOpen{{"FVoucherID", Variant(5)}};
const Fields kChecked{{"FVoucherID", Variant(5)}, {"FChecked", Variant(true)}};
const Fields kPosted{{"FVoucherID", Variant(5)}, {"FChecked", Variant(true)}, {"FPosted", Variant(true)}};
const Fields kApproved{{"FVoucherID", Variant(5)}, {"FChecked", Variant(true)}, {"FApproveID", Variant(2)}};
const Fields kUnapproved{{"FVoucherID", Variant(5)}, {"FChecked", Variant(true)}, {"FApproveID", Variant(0)}};
// kNew has no identifier, so every step over it is refused even though it is checked and approved.
const Fields kNew{{"FChecked", Variant(true)}, {"FApproveID", Variant(2)}};

// UnCheck and UnApprove reuse Check and Approve with false, and UnCash reuses Cash; each refused
// case makes no call and creates no component.
INSTANTIATE_TEST_SUITE_P(
    Steps, WorkflowTest,
    ::testing::Values(StepCase{"Check", kOpen, "Check", true}, StepCase{"Check", kChecked, nullptr, false},
                      StepCase{"Check", kPosted, nullptr, false}, StepCase{"Check", {}, nullptr, false},
                      StepCase{"UnCheck", kChecked, "Check", false}, StepCase{"UnCheck", kOpen, nullptr, false},
                      StepCase{"UnCheck", kPosted, nullptr, false}, StepCase{"Approve", kChecked, "Approve", true},
                      StepCase{"Approve", kOpen, nullptr, false}, StepCase{"Approve", kPosted, nullptr, false},
                      StepCase{"UnApprove", kApproved, "Approve", false},
                      StepCase{"UnApprove", kUnapproved, nullptr, false},
                      StepCase{"UnApprove", kChecked, nullptr, false},  // ApproveID absent: -1
                      StepCase{"UnApprove", kNew, nullptr, false}, StepCase{"Cash", kPosted, "Cash", true},
                      StepCase{"UnCash", kOpen, "Cash", false}, StepCase{"Cash", kNew, nullptr, false}));

// ---- Clone and comparison -------------------------------------------------------

TEST_F(VoucherTest, ACloneCarriesBothTheCurrentAndTheBaselineValues) {
  auto v = VoucherOver(Voucher5());
  v->put_Number(13);
  v->put_IsCheckAccountItem(true);
  std::shared_ptr<Voucher> clone = ObjectAs<Voucher>(Call(Variant(v), "Clone"));
  ASSERT_TRUE(clone);
  // The clone has the current number 13 but no change mark, and IsCheckAccountItem is not carried
  // over.
  EXPECT_EQ(clone->get_VoucherID(), 5);
  EXPECT_EQ(clone->get_Number(), 13);
  EXPECT_FALSE(clone->get_Modified());
  EXPECT_FALSE(clone->get_IsCheckAccountItem());
  EXPECT_NE(clone->get_DictOrig(), v->get_DictOrig());
  // The clone's baseline still holds 12, so cancelling restores it.
  clone->CancelChanges();
  EXPECT_EQ(clone->get_Number(), 12);
  clone->get_Entries()->get_Item(1)->put_AccountID(9);
  EXPECT_EQ(v->get_Entries()->get_Item(1)->get_AccountID(), 1);  // nothing shared
  // ValueChanged stays false after a number edit and turns true once the identifier changes.
  EXPECT_FALSE(v->ValueChanged());
  v->put_VoucherID(6);
  EXPECT_TRUE(v->ValueChanged());
}

struct DifferenceCase {
  const char* name;
  // change edits the second voucher; differs is what ValueDifferent must then return.
  void (*change)(Voucher& other);
  bool differs;
};

class ValueDifferentTest : public VoucherTest, public ::testing::WithParamInterface<DifferenceCase> {};

// A line with two details of classes 3 and 4.
DictionaryPtr TwoDetailLine(bool swapped) {
  DictionaryPtr c3 = Record({{"FItemClassID", Variant(3)}, {"FItemID", Variant(30)}, {"FValue", Variant("a")}});
  DictionaryPtr c4 = Record({{"FItemClassID", Variant(4)}, {"FItemID", Variant(40)}});
  return swapped ? Line({{"FAccountID", Variant(1)}}, {c4, c3}) : Line({{"FAccountID", Variant(1)}}, {c3, c4});
}

TEST_P(ValueDifferentTest, ComparesTheAccountingContent) {
  auto mine = VoucherOver(Voucher5());
  auto theirs = VoucherOver(Voucher5());
  GetParam().change(*theirs);
  // ValueDifferent is called late-bound and returns a boolean.
  EXPECT_EQ(Call(Variant(mine), "ValueDifferent", {Variant(theirs)}), Variant(GetParam().differs));
}

// Year, the header explanation, attachments written as 0 and a detail's item name leave the
// vouchers equal; numbers, references, identifiers, line order and count, rates (even 1e-9), sides
// and detail items or classes do not.
INSTANTIATE_TEST_SUITE_P(
    Vouchers, ValueDifferentTest,
    ::testing::Values(
        DifferenceCase{"Same", [](Voucher&) {}, false},
        DifferenceCase{"Year", [](Voucher& v) { v.put_Year(2006); }, false},
        DifferenceCase{"HeaderExplanation", [](Voucher& v) { v.put_Explanation("x"); }, false},
        DifferenceCase{"AttachmentsStoredAsZero", [](Voucher& v) { v.put_Attachments(0); }, false},
        DifferenceCase{"Number", [](Voucher& v) { v.put_Number(13); }, true},
        DifferenceCase{"ReferenceCase", [](Voucher& v) { v.put_Reference("r-1"); }, true},
        DifferenceCase{"VoucherID", [](Voucher& v) { v.put_VoucherID(6); }, true},
        DifferenceCase{"LineCount", [](Voucher& v) { v.get_Entries()->Add(); }, true},
        DifferenceCase{"LineOrder",
                       [](Voucher& v) {
                         std::shared_ptr<VoucherEntrySet> lines = v.get_Entries();
                         std::shared_ptr<VoucherEntry> first = lines->get_Item(1);
                         lines->putref_Item(1, lines->get_Item(2));
                         lines->putref_Item(2, first);
                       },
                       true},
        DifferenceCase{"Rate", [](Voucher& v) { v.get_Entries()->get_Item(2)->put_ExchangeRate(1e-9); }, true},
        DifferenceCase{"Side", [](Voucher& v) { v.get_Entries()->get_Item(1)->put_Credit(Money(100)); }, true},
        DifferenceCase{"DetailCount", [](Voucher& v) { v.get_Entries()->get_Item(1)->get_Details()->Add(); }, true},
        DifferenceCase{"DetailItem",
                       [](Voucher& v) { v.get_Entries()->get_Item(1)->get_Details()->get_Item(1)->put_ItemID(31); },
                       true},
        DifferenceCase{"DetailClassMissing",
                       [](Voucher& v) { v.get_Entries()->get_Item(1)->get_Details()->get_Item(1)->put_ItemClassID(4); },
                       true},
        DifferenceCase{"DetailItemName",
                       [](Voucher& v) { v.get_Entries()->get_Item(1)->get_Details()->get_Item(1)->put_ItemName("n"); },
                       false}),
    [](const ::testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

TEST_F(VoucherTest, DetailsAreMatchedByClassNotPosition) {
  auto mine = VoucherOver(Header({}, {TwoDetailLine(false)}));
  auto theirs = VoucherOver(Header({}, {TwoDetailLine(true)}));
  // The same details in a different order compare as equal.
  EXPECT_FALSE(mine->ValueDifferent(theirs));

  // Two details of class 3 here are both compared with the first class-3
  // detail there; the class-4 detail there is never looked at.
  DictionaryPtr c3 = Record({{"FItemClassID", Variant(3)}, {"FItemID", Variant(30)}, {"FValue", Variant("a")}});
  auto doubled = VoucherOver(Header({}, {Line({{"FAccountID", Variant(1)}}, {c3, DeepCopyDictionary(c3)})}));
  // The comparison is not symmetric: each doubled class-3 detail matches theirs, but their class-4
  // detail finds no match here.
  EXPECT_FALSE(doubled->ValueDifferent(theirs));
  EXPECT_TRUE(theirs->ValueDifferent(doubled));
}

TEST_F(VoucherTest, ComparingGivesLinesWithoutDetailsAnEmptyList) {
  auto v = VoucherOver(Header({}, {Line({{"FAccountID", Variant(1)}})}));
  // Comparing a voucher with itself finds no difference, yet the voucher counts as changed
  // afterwards.
  EXPECT_FALSE(v->ValueDifferent(v));
  EXPECT_TRUE(v->get_Modified());
  // A null voucher to compare with raises kObjectNotSet.
  EXPECT_EQ(ErrorOf([&] { v->ValueDifferent(nullptr); }), err::kObjectNotSet);
}

}  // namespace
}  // namespace qxcgl
