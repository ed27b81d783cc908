// Voucher lines and details: the views over the voucher's record tree, their
// field rules and how their changes reach the voucher's Modified.
#include "voucher_fixture.h"

namespace qxcgl {
namespace {

// A voucher over a copy of voucher 5 and its lines.
struct Tree {
  std::shared_ptr<Voucher> voucher = VoucherOver(
      Header({{"FVoucherID", Variant(5)}},
             {Line({{"FAccountID", Variant(1)}}, {Record({{"FItemClassID", Variant(3)}})}),
              Line({{"FAccountID", Variant(2)}}), Line({{"FAccountID", Variant(3)}})}));
  // This is one view over the voucher's lines. A second view from get_Entries reads the same
  // records, which is what the test at 143 checks.
  std::shared_ptr<VoucherEntrySet> lines = voucher->get_Entries();
};

// ---- Debit, credit, side and amount ------------------------------------------

struct SideCase {
  // The name lambda under INSTANTIATE_TEST_SUITE_P turns this into the case's test name, so it
  // must be unique and made only of letters, digits and underscores.
  const char* name;
  Fields line;         // the line before
  const char* member;  // Debit, Credit or Amount
  int64_t value;
  // 1 is a debit and 0 is a credit, as the Debit and Credit checks in the test read it.
  int32_t dc;          // afterwards
  int64_t amount;
};

class SideTest : public VoucherTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideTest, KeepsAmountAndSideTogether) {
  const SideCase& c = GetParam();
  // A null parent means no voucher hears of the change, so the test sees only the line's own
  // fields.
  auto line = std::make_shared<VoucherEntry>(Record(c.line), nullptr);
  // The write goes by member name through late binding, which is why member holds a string. For
  // example, ZeroDebitClearsADebitLine starts from a 50 debit and writes Debit 0, which leaves
  // side 1 with amount 0. ZeroDebitLeavesACreditLine starts from a 50 credit and writes Debit 0,
  // which changes nothing, so a zero on the other side does not touch the line.
  LetProp(Variant(line), c.member, Variant(Money(c.value)));
  EXPECT_EQ(line->get_DC(), c.dc);
  EXPECT_EQ(line->get_Amount(), Money(c.amount));
  // This holds even for an empty line that gets Amount or Debit, where no FDC was stored before.
  EXPECT_TRUE(line->get_Properties()->Lookup("FDC"));  // every write leaves the side stored
  EXPECT_EQ(line->get_Debit(), c.dc == 1 ? Money(c.amount) : Money(0));
  EXPECT_EQ(line->get_Credit(), c.dc == 0 ? Money(c.amount) : Money(0));
}

const Fields kCredit50{{"FDC", Variant(0)}, {"FAmount", Variant(Money(50))}};
const Fields kDebit50{{"FDC", Variant(1)}, {"FAmount", Variant(Money(50))}};

INSTANTIATE_TEST_SUITE_P(
    Lines, SideTest,
    ::testing::Values(SideCase{"ZeroDebitLeavesACreditLine", kCredit50, "Debit", 0, 0, 50},
                      SideCase{"ZeroDebitClearsADebitLine", kDebit50, "Debit", 0, 1, 0},
                      SideCase{"CreditTurnsADebitLine", kDebit50, "Credit", 50, 0, 50},
                      SideCase{"ZeroCreditLeavesADebitLine", kDebit50, "Credit", 0, 1, 50},
                      SideCase{"DebitOnAnEmptyLine", {}, "Debit", 20, 1, 20},
                      SideCase{"AmountWithoutSideIsACredit", {}, "Amount", 10, 0, 10},
                      SideCase{"AmountKeepsTheSide", kDebit50, "Amount", 70, 1, 70}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// Only 0 and 1 are taken. A refused write raises kInvalidPropertyValue and keeps the stored side
// of 1, and the loop checks this after both 2 and -1.
TEST_F(VoucherTest, SideOutsideZeroAndOneIsRefused) {
  VoucherEntry line(Record({{"FDC", Variant(1)}}), nullptr);
  for (int32_t dc : {2, -1}) {
    EXPECT_EQ(ErrorOf([&] { line.put_DC(dc); }), err::kInvalidPropertyValue) << dc;
    EXPECT_EQ(line.get_DC(), 1);
  }
}

// Zero or empty writes remove the account, explanation and bill-money keys. Amount and Quantity
// instead keep a stored zero, with Quantity stored as the double 0.0. Either way the line counts
// as modified.
TEST_F(VoucherTest, EmptyValuesRemoveLineKeys) {
  DictionaryPtr dict = Record({{"FAccountID", Variant(4)}, {"FExplanation", Variant("x")},
                               {"FMgBillMoney", Variant(Money(3))}});
  VoucherEntry line(dict, nullptr);
  line.put_AccountID(0);
  line.put_Explanation("");
  line.put_MGBillMoney(Money(0));
  line.put_Amount(Money(0));
  line.put_Quantity(0);
  EXPECT_FALSE(dict->Lookup("FAccountID"));
  EXPECT_FALSE(dict->Lookup("FExplanation"));
  EXPECT_FALSE(dict->Lookup("FMgBillMoney"));
  EXPECT_EQ(dict->Item("FAmount"), Variant(Money(0)));
  EXPECT_EQ(dict->Item("FQuantity"), Variant(0.0));
  EXPECT_TRUE(line.get_Modified());
}

// The names are already stored, but they read as empty until a measure unit id is set. After
// put_MeasureUnitID(2) the stored "kg" and "01" come through unchanged.
TEST_F(VoucherTest, MeasureUnitNamesNeedAUnit) {
  VoucherEntry line(Record({{"FMeasureUnit", Variant("kg")}, {"FMeasureUnitNumber", Variant("01")}}), nullptr);
  EXPECT_EQ(line.get_MeasureUnit(), "");
  EXPECT_EQ(line.get_MeasureUnitNumber(), "");
  line.put_MeasureUnitID(2);
  EXPECT_EQ(line.get_MeasureUnit(), "kg");
  EXPECT_EQ(line.get_MeasureUnitNumber(), "01");
}

// An absent CashFlow reads as null, while an absent MGBill raises kTypeMismatch. Both the putref
// and the Variant put store the dictionary object itself. Putting Nothing removes the "CashFlow"
// key, which has no F prefix.
TEST_F(VoucherTest, ObjectMembersOfALine) {
  VoucherEntry line(Dictionary::New(), nullptr);
  EXPECT_EQ(line.get_CashFlow(), nullptr);
  EXPECT_EQ(ErrorOf([&] { line.get_MGBill(); }), err::kTypeMismatch);  // absent reads as text
  DictionaryPtr bill = Dictionary::New();
  line.putref_MGBill(bill);
  line.put_CashFlow(Variant(bill));
  EXPECT_EQ(line.get_MGBill(), bill);
  EXPECT_EQ(line.get_CashFlow(), bill);
  line.put_CashFlow(Variant::Nothing());
  EXPECT_FALSE(line.get_Properties()->Lookup("CashFlow"));
}

// ---- IsEmpty and Clone ---------------------------------------------------------

TEST_F(VoucherTest, IsEmptyCreatesDetailsOnlyWhenItGetsThatFar) {
  Tree t;
  t.lines->put_Count(5);
  t.voucher->ResetModified();
  std::shared_ptr<VoucherEntry> empty = t.lines->get_Item(4);
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->get_Properties()->Lookup("_Details"));
  EXPECT_TRUE(t.voucher->get_Modified());

  t.voucher->ResetModified();
  std::shared_ptr<VoucherEntry> with_account = t.lines->get_Item(2);
  EXPECT_FALSE(with_account->IsEmpty());
  EXPECT_FALSE(with_account->get_Properties()->Lookup("_Details"));
  EXPECT_FALSE(t.voucher->get_Modified());

  // A line with no fields of its own is still not empty when one of its details has an item.
  VoucherEntry only_details(Line({}, {Record({{"FItemID", Variant(1)}})}), nullptr);
  EXPECT_FALSE(only_details.IsEmpty());
}

TEST_F(VoucherTest, ACloneOfALineBelongsToNoVoucher) {
  Tree t;
  // The clone copies the line and its details. The writes that follow change only the copy: the
  // original keeps account 1 and detail ItemID 0, and the voucher stays unmarked while the copy is
  // marked.
  std::shared_ptr<VoucherEntry> copy = t.lines->get_Item(1)->Clone();
  copy->put_AccountID(9);
  copy->get_Details()->get_Item(1)->put_ItemID(7);
  EXPECT_TRUE(copy->get_Modified());
  EXPECT_EQ(t.lines->get_Item(1)->get_AccountID(), 1);
  EXPECT_EQ(t.lines->get_Item(1)->get_Details()->get_Item(1)->get_ItemID(), 0);
  EXPECT_FALSE(t.voucher->get_Modified());
}

// ---- The line set ----------------------------------------------------------------

TEST_F(VoucherTest, ALineChangeReachesTheSetAndTheVoucher) {
  Tree t;
  EXPECT_FALSE(t.lines->get_Modified());
  // A write through the set's view marks the set and the voucher. A fresh get_Entries view then
  // reads "rent", so the views share the line's record.
  t.lines->get_Item(2)->put_Explanation("rent");
  EXPECT_TRUE(t.lines->get_Modified());
  EXPECT_TRUE(t.voucher->get_Modified());
  EXPECT_EQ(t.voucher->get_Entries()->get_Item(2)->get_Explanation(), "rent");  // another view, same line
}

TEST_F(VoucherTest, ADetailChangeReachesTheLineAndTheVoucher) {
  Tree t;
  std::shared_ptr<VoucherEntry> line = t.lines->get_Item(1);
  line->get_Details()->get_Item(1)->put_Value("north");
  EXPECT_TRUE(line->get_Modified());
  EXPECT_TRUE(t.voucher->get_Modified());
  EXPECT_FALSE(t.lines->get_Item(2)->get_Modified());
}

TEST_F(VoucherTest, CountResizesTheLines) {
  Tree t;
  // Positions start at 1, so item 4 of three lines raises kSubscript until the count grows.
  EXPECT_EQ(ErrorOf([&] { t.lines->get_Item(4); }), err::kSubscript);
  t.lines->put_Count(4);
  EXPECT_EQ(t.lines->get_Count(), 4);
  EXPECT_TRUE(t.lines->get_Item(4)->IsEmpty());
  EXPECT_TRUE(t.voucher->get_Modified());

  t.voucher->ResetModified();
  // Setting the count it already has changes no lines but still marks the voucher.
  t.lines->put_Count(4);  // same count: only the mark
  EXPECT_TRUE(t.voucher->get_Modified());
}

TEST_F(VoucherTest, ShrinkingDropsTheChangeMarksOfTheDroppedLines) {
  Tree t;
  t.lines->get_Item(3)->put_Explanation("x");
  t.lines->put_Count(1);
  EXPECT_EQ(t.lines->get_Count(), 1);
  t.lines->put_Count(3);
  EXPECT_FALSE(t.lines->get_Item(3)->get_Modified());  // a fresh mark for a fresh line
}

TEST_F(VoucherTest, RemoveTakesTheLineAndItsMark) {
  Tree t;
  t.lines->get_Item(3)->put_Explanation("x");
  t.lines->Remove(2);
  ASSERT_EQ(t.lines->get_Count(), 2);
  EXPECT_EQ(t.lines->get_Item(2)->get_AccountID(), 3);
  EXPECT_TRUE(t.lines->get_Item(2)->get_Modified());  // the mark moved down with its line
  EXPECT_EQ(ErrorOf([&] { t.lines->Remove(3); }), err::kSubscript);
}

TEST_F(VoucherTest, AddAppendsOrInsertsAtAWholeNumber) {
  Tree t;
  t.lines->get_Item(1)->put_Explanation("x");
  // With no argument, Add appends a line, taking the count from 3 to 4.
  t.lines->Add();
  EXPECT_EQ(t.lines->get_Count(), 4);
  t.lines->Add(Variant(int16_t{1}));
  ASSERT_EQ(t.lines->get_Count(), 5);
  EXPECT_EQ(t.lines->get_Item(2)->get_AccountID(), 1);
  EXPECT_TRUE(t.lines->get_Item(1)->IsEmpty());
  EXPECT_TRUE(t.lines->get_Item(1)->get_Modified());  // marks stay at their positions
  EXPECT_FALSE(t.lines->get_Item(2)->get_Modified());

  // Double, text and money keys all raise kTypeMismatch even when they hold 1, and the count stays
  // at 5. Plain int keys are accepted, as the calls at 234 and 325 show.
  for (const Variant& bad : {Variant(1.0), Variant("1"), Variant(Money(1))})
    EXPECT_EQ(ErrorOf([&] { t.lines->Add(bad); }), err::kTypeMismatch);
  EXPECT_EQ(t.lines->get_Count(), 5);
}

TEST_F(VoucherTest, ItemFillsAnEmptySlot) {
  Tree t;
  Variant entries(t.lines);
  VectorPtr v = ObjectAs<Vector>(t.voucher->get_Properties()->get_Dictionary()->Item("_Entries"));
  v->SetItem(2, Variant::Nothing());
  v->SetItem(3, Variant(7));
  // Reading through the default member fills the Nothing slot with a new dictionary, so the line
  // reads account 0 and the slot keeps the record. get_Item(3) does the same to the slot that held
  // the integer 7.
  EXPECT_EQ(CLng(GetProp(CallDefault(entries, {Variant(2)}), "AccountID")), 0);
  EXPECT_TRUE(ObjectAs<Dictionary>(v->Item(2)));
  t.lines->get_Item(3);
  EXPECT_TRUE(ObjectAs<Dictionary>(v->Item(3)));
}

TEST_F(VoucherTest, ItemSetPutsTheLineItself) {
  Tree t;
  // The new entry is not part of the set: the count stays at 3 and the voucher is not marked.
  std::shared_ptr<VoucherEntry> detached = t.lines->CreateNewEntry();
  detached->put_AccountID(8);
  EXPECT_EQ(t.lines->get_Count(), 3);  // not added by creation
  EXPECT_FALSE(t.voucher->get_Modified());
  // Assigning Item 2 stores the entry's own dictionary, not a copy, and marks position 2. That is
  // why the later write through detached shows at Item 2.
  SetProp(Variant(t.lines), "Item", Variant(detached), {Variant(2)});
  EXPECT_TRUE(t.lines->get_Item(2)->get_Modified());
  detached->put_AccountID(11);  // same dictionary, not a copy
  EXPECT_EQ(t.lines->get_Item(2)->get_AccountID(), 11);
}

TEST_F(VoucherTest, CountAndAddLateBound) {
  Tree t;
  Variant entries(t.lines);
  // Count can be set late-bound, and Add by name applies the same type check as the direct call:
  // text fails, while int 1 inserts a line and makes 2.
  LetProp(entries, "Count", Variant(1));
  EXPECT_EQ(CLng(GetProp(entries, "Count")), 1);
  EXPECT_EQ(ErrorOf([&] { Call(entries, "Add", {Variant("x")}); }), err::kTypeMismatch);
  Call(entries, "Add", {Variant(1)});
  EXPECT_EQ(t.lines->get_Count(), 2);
}

// ---- Walking -------------------------------------------------------------------

TEST_F(VoucherTest, WalkingYieldsLinesOverTheirPositionsMarks) {
  Tree t;
  VectorPtr v = ObjectAs<Vector>(t.voucher->get_Properties()->get_Dictionary()->Item("_Entries"));
  // Emptying slot 2 lets the walk show that an empty slot is filled, yielding account 0.
  v->SetItem(2, Variant::Nothing());
  std::vector<int32_t> accounts;
  for (const Variant& line : Each(Variant(t.lines))) {
    accounts.push_back(ObjectAs<VoucherEntry>(line)->get_AccountID());
    if (accounts.size() == 3) ObjectAs<VoucherEntry>(line)->put_Explanation("x");
  }
  EXPECT_EQ(accounts, (std::vector<int32_t>{1, 0, 3}));
  EXPECT_TRUE(ObjectAs<Dictionary>(v->Item(2)));  // the filled-in line stays
  EXPECT_FALSE(t.lines->get_Item(2)->get_Modified());
  EXPECT_TRUE(t.lines->get_Item(3)->get_Modified());
}

TEST_F(VoucherTest, WalkersCountPositionsInSixteenBits) {
  // The vector holds 32768 items, one more than a 16-bit position can count to (32767).
  VectorPtr many = Vector::New(1);
  for (int i = 0; i < 32768; ++i) many->Add(Variant());
  // Each set gets its own ChangeFlag, so the two walks share no marks.
  for (ObjectPtr walk : {VoucherEntrySet(many, ChangeFlag::New()).NewEnum(),
                         VoucherDetailSet(many, ChangeFlag::New()).NewEnum()}) {
    auto e = std::static_pointer_cast<Enumerator>(walk);
    // After 32767 skips, the next position would be 32768. Next reports kOverflow instead of
    // wrapping around.
    for (int i = 0; i < 32767; ++i) ASSERT_TRUE(e->Skip());
    Variant next;
    EXPECT_EQ(ErrorOf([&] { e->Next(next); }), err::kOverflow);
  }
}

// ---- Details -------------------------------------------------------------------

TEST_F(VoucherTest, DetailsOfALineWithoutThemMarkTheVoucher) {
  Tree t;
  std::shared_ptr<VoucherDetailSet> details = t.lines->get_Item(2)->get_Details();
  EXPECT_EQ(details->get_Count(), 0);
  EXPECT_TRUE(t.lines->get_Item(2)->get_Modified());
  EXPECT_TRUE(t.voucher->get_Modified());
  details->Add();
  EXPECT_EQ(details->get_Item(1)->get_ItemID(), 0);  // the new vector is addressed from 1
}

TEST_F(VoucherTest, DetailFlagIsRemovedWhenFalse) {
  DictionaryPtr dict = Record({{"FDetail", Variant(true)}});
  // FDetail is a flag that is stored only while true. Writing false removes the key rather than
  // storing false, and it still marks the detail.
  VoucherDetail detail(dict, ChangeFlag::New());
  EXPECT_TRUE(detail.get_Detail());
  detail.put_Detail(false);
  EXPECT_FALSE(dict->Lookup("FDetail"));
  EXPECT_FALSE(detail.get_Detail());
  EXPECT_TRUE(detail.get_Modified());
}

TEST_F(VoucherTest, FindItemMatchesTextByNumberAndNumbersByClass) {
  // Two details whose class numbers differ only by a leading zero, "1" for class 3 and "01" for
  // class 4.
  auto details = std::make_shared<VoucherDetailSet>(
      Records({Record({{"FItemClassNumber", Variant("1")}, {"FItemClassID", Variant(3)}}),
               Record({{"FItemClassNumber", Variant("01")}, {"FItemClassID", Variant(4)}})}),
      ChangeFlag::New());
  // A text key must equal the class number exactly, so "001" matches neither detail. A numeric key
  // is compared with the class id, so 4.0 finds class 4 and int16 5 finds nothing. Null and
  // boolean keys never match.
  struct {
    Variant key;
    // A null result is mapped to 0, so 0 here means FindItem is expected to return nothing.
    int32_t class_id;  // 0: no match
  } cases[] = {{Variant("01"), 4}, {Variant("1"), 3}, {Variant("001"), 0}, {Variant(3), 3},
               {Variant(4.0), 4},  {Variant(int16_t{5}), 0}, {Variant::Null(), 0}, {Variant(true), 0}};
  for (const auto& c : cases) {
    std::shared_ptr<VoucherDetail> found = details->FindItem(c.key);
    EXPECT_EQ(found ? found->get_ItemClassID() : 0, c.class_id) << ::testing::PrintToString(c.key);
  }
  // Called late-bound, a miss returns Nothing rather than raising an error.
  EXPECT_TRUE(Call(Variant(details), "FindItem", {Variant("9")}).IsNothing());
}

TEST_F(VoucherTest, ADetailReportsTheSetsMarkByItemAndItsPositionsByWalking) {
  ChangeFlagPtr flag = ChangeFlag::New();
  VoucherDetailSet details(Records({Record({}), Record({})}), flag);
  // Only position 2 of the flag is marked.
  flag->get_Item(Variant(2))->put_Modified(true);
  // An item fetched from the set reports the set's mark, which is true once any position is
  // marked, so item 1 reads true as well.
  EXPECT_TRUE(details.get_Item(1)->get_Modified());  // the set's mark
  std::vector<bool> walked;
  // Walking reports each position's own mark: {false, true}.
  for (const Variant& d : Each(Variant(details.NewEnum())))
    walked.push_back(ObjectAs<VoucherDetail>(d)->get_Modified());
  EXPECT_EQ(walked, (std::vector<bool>{false, true}));
}

TEST_F(VoucherTest, DetailSetResizesAndRemoves) {
  Tree t;
  std::shared_ptr<VoucherDetailSet> details = t.lines->get_Item(1)->get_Details();
  details->put_Count(3);
  EXPECT_EQ(details->get_Count(), 3);
  details->get_Item(3)->put_ItemID(5);
  // Removing detail 2 moves the old detail 3 (ItemID 5) down to position 2.
  details->Remove(2);
  EXPECT_EQ(details->get_Item(2)->get_ItemID(), 5);
  // Inserting at 1 pushes the original class-3 detail to position 2. The double key that follows
  // is refused with kTypeMismatch, just as Add refuses it on the line set.
  details->Add(Variant(1));
  EXPECT_EQ(details->get_Item(1)->get_ItemClassID(), 0);
  EXPECT_EQ(details->get_Item(2)->get_ItemClassID(), 3);
  EXPECT_EQ(ErrorOf([&] { details->Add(Variant(2.0)); }), err::kTypeMismatch);
  details->put_Count(0);
  EXPECT_EQ(details->get_Count(), 0);
}

}  // namespace
}  // namespace qxcgl
