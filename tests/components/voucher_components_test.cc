// The voucher components on a real ledger: what a save fills in, the rules
// that refuse a voucher (storing nothing), the workflow and posting into
// the balances.
#include "store/errors.h"
#include "suite/books/ledger_check.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Whether an error's description says `text`.
::testing::AssertionResult Says(const std::string& description, const std::string& text) {
  // Succeeds when `text` appears anywhere in `description`, so a case only needs to name a telling
  // part of the message. On failure it prints both strings so the mismatch shows in the test log.
  if (description.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << description << "\" does not say \"" << text << "\"";
}

// Creates a three-line voucher and checks what the save filled in beyond the lines given: year and
// period from the date, the default group, number 1, alice as preparer, no checker, and both
// totals. The debits 100.5 + 20 equal the 120.5 credit, so the voucher balances.
TEST_F(VoucherLedgerTest, CreateFillsKeyTotalsNamesAndReadsBackAsATree) {
  const int32_t id = Create(Voucher("2026-01-15", {{"1001", 'D', 100.5}, {"1002", 'D', 20}, {"6001", 'C', 120.5}}));
  const DictionaryPtr voucher = Detail(id);
  ASSERT_TRUE(voucher);
  // FYear and FPeriod are derived from FDate 2026-01-15, since the voucher passes neither.
  EXPECT_EQ(voucher->Item("FYear"), Variant(2026));
  EXPECT_EQ(voucher->Item("FPeriod"), Variant(1));
  EXPECT_EQ(voucher->Item("FGroup"), Variant("记"));
  EXPECT_EQ(voucher->Item("FNumber"), Variant(1));
  EXPECT_EQ(voucher->Item("FPreparer"), Variant("alice"));
  // A voucher that has not been checked reads back FCheckerID -1, compared here as a 16-bit
  // integer.
  EXPECT_EQ(voucher->Item("FCheckerID"), Variant(int16_t{-1}));
  // Totals are Currency values; 120.5 goes through CCur so the comparison is made in Currency, not
  // in floating point.
  EXPECT_EQ(voucher->Item("FDebitTotal"), Variant(CCur(Variant(120.5))));
  EXPECT_EQ(voucher->Item("FCreditTotal"), Variant(CCur(Variant(120.5))));

  // Detail returns the lines as a Vector under _Entries, numbered from 1. Each line is a
  // Dictionary that also carries the account's name and currency, looked up from the chart.
  VectorPtr lines = ObjectAs<Vector>(voucher->Item("_Entries"));
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->LowerBound(), 1);
  const DictionaryPtr first = ObjectAs<Dictionary>(lines->Item(1));
  EXPECT_EQ(first->Item("FEntry"), Variant(1));
  EXPECT_EQ(first->Item("FAccountNumber"), Variant("1001"));
  EXPECT_EQ(first->Item("FAccountName"), Variant("库存现金"));
  EXPECT_EQ(first->Item("FCurrencyNumber"), Variant("RMB"));
  EXPECT_EQ(first->Item("FAmount"), Variant(CCur(Variant(100.5))));
  // With no foreign currency on the line, FAmountFor holds the same value as FAmount.
  EXPECT_EQ(first->Item("FAmountFor"), Variant(CCur(Variant(100.5))));
  EXPECT_TRUE(ObjectAs<Vector>(first->Item("_Details")));
  // Deleting an account that a voucher line uses is refused, and the message names the voucher by
  // year/period/number.
  Variant account(first->Item("FAccountID"));
  const ErrorInfo in_use = ErrorInfoOf([&] {
    Call(Component("QXSGLAccount.AccountUpdate"), "Delete", {props_, ByRef(account), Variant("PC"), Variant("ip")});
  });
  EXPECT_EQ(in_use.number, store::kBrokenReference);
  EXPECT_TRUE(Says(in_use.description, "used by voucher 2026/1/1"));

  // The next voucher of the period and group takes the next number; the
  // natural key finds it.
  const int32_t second = Sale();
  // Sale saves in the same period and the default group, so it takes the next number, 2.
  EXPECT_EQ(Field(second, "FNumber"), Variant(2));
  Variant year(2026), period(1), group("记"), number(2);
  const DictionaryPtr by_key = ObjectAs<Dictionary>(
      Call(Info(), "GetDetailByNumber", {props_, ByRef(year), ByRef(period), ByRef(group), ByRef(number)}));
  ASSERT_TRUE(by_key);
  EXPECT_EQ(by_key->Item("FVoucherID"), Variant(second));
  // ExistenceCheck with all four key parts returns the voucher's ID; with the number left out it
  // returns 0.
  EXPECT_EQ(CLng(Call(Info(), "ExistenceCheck", {props_, Named("nYear", year), Named("Period", period),
                                                 Named("Group", group), Named("Number", number)})),
            second);
  EXPECT_EQ(CLng(Call(Info(), "ExistenceCheck", {props_, Named("nYear", year), Named("Period", period),
                                                 Named("Group", group)})),
            0);
}

// Amounts at the edge of the 64-bit Currency range must survive a save, the totals and a list
// filter without passing through double.
TEST_F(VoucherLedgerTest, AmountsBeyondWhatDoublesHoldStayExact) {
  // Counted in ten-thousandths, as the fixture's RealText reads stored amounts: this is
  // 922337203685477.5806. That has more digits than a double's 53-bit mantissa holds exactly, and
  // it is the value the filter below spells out.
  const Currency huge{922337203685477'5807 - 1};  // odd ten-thousandths near the top of the range
  DictionaryPtr voucher = Voucher("2026-01-15", {{"1001", 'D', 1}, {"6001", 'C', 1}});
  for (int i = 1; i <= 2; ++i) {
    // Both lines get the same amount, so debit and credit stay balanced. Setting the Currency
    // after building the voucher avoids Voucher's double parameter, which could not carry this
    // amount exactly.
    ObjectAs<Dictionary>(ObjectAs<Vector>(voucher->Item("_Entries"))->Item(i))->SetItem("FAmount", Variant(huge));
  }
  const int32_t id = Create(voucher);
  EXPECT_EQ(Field(id, "FDebitTotal"), Variant(huge));
  // Post must not fail on this amount either.
  Post(id);
  // The filter compares against the exact decimal; exactly one row means the stored total was not
  // rounded.
  const RecordsetPtr listed = Vouchers("FDebitTotal = 922337203685477.5806");
  EXPECT_EQ(listed->RecordCount(), 1);
}

// One refusal case: a label for SCOPED_TRACE, a builder called fresh for each attempt, the
// expected error number, and a part of the expected description.
struct Refusal {
  const char* name;
  std::function<DictionaryPtr()> voucher;
  int32_t error;
  const char* says;
};

// Each case breaks one rule on a ledger that already holds voucher 1. Every save must fail with
// the given number and message. The ledger dump taken before the cases must match the one taken
// after, so no refusal leaves rows behind.
TEST_F(VoucherLedgerTest, BrokenRulesAreRefusedAndNothingIsStored) {
  Sale();  // number 1 is taken
  const std::vector<Refusal> cases = {
      {"unbalanced", [] { return Voucher("2026-01-15", {{"1001", 'D', 100}, {"6001", 'C', 99.99}}); },
       store::kRuleBroken, "does not balance"},
      {"one line", [] { return Voucher("2026-01-15", {{"1001", 'D', 100}}); }, store::kRuleBroken,
       "at least two lines"},
      {"parent account", [] { return Voucher("2026-01-15", {{"2202", 'D', 5}, {"1001", 'C', 5}}); },
       store::kRuleBroken, "line 1: account 2202"},
      {"unknown account", [] { return Voucher("2026-01-15", {{"1001", 'D', 5}, {"9999", 'C', 5}}); },
       store::kBrokenReference, "line 2: there is no account 9999"},
      {"zero amount",
       [] { return Voucher("2026-01-15", {{"1001", 'D', 5}, {"6001", 'C', 5}, {"1002", 'D', 0}}); },
       store::kRuleBroken, "line 3: the amount is 0"},
      {"closed period", [] { return Voucher("2025-12-31", {{"1001", 'D', 5}, {"6001", 'C', 5}}); },
       store::kRuleBroken, "period 2025/12 is closed"},
      {"period against the date",
       [] {
         // The date falls in February while FPeriod says 1; the save checks the two against each
         // other rather than taking either one.
         DictionaryPtr v = Voucher("2026-02-03", {{"1001", 'D', 5}, {"6001", 'C', 5}});
         v->SetItem("FPeriod", Variant(1));
         return v;
       },
       store::kRuleBroken, "lies in period 2026/2"},
      {"number taken",
       [] {
         DictionaryPtr v = Voucher("2026-01-20", {{"1001", 'D', 5}, {"6001", 'C', 5}});
         // Number 1 in 2026/1/记 belongs to the Sale above, so this explicit number clashes with
         // kDuplicateValue.
         v->SetItem("FNumber", Variant(1));
         return v;
       },
       store::kDuplicateValue, "2026/1/记/1 is taken"},
      {"number out of range",
       [] {
         DictionaryPtr v = Voucher("2026-01-20", {{"1001", 'D', 5}, {"6001", 'C', 5}});
         // One past the largest allowed number, 999999999.
         v->SetItem("FNumber", Variant(1000000000));
         return v;
       },
       store::kRuleBroken, "between 1 and 999999999"},
      {"unknown group",
       [] {
         DictionaryPtr v = Voucher("2026-01-20", {{"1001", 'D', 5}, {"6001", 'C', 5}});
         // 冲 is not a group on this ledger, so the reference fails.
         v->SetItem("FGroup", Variant("冲"));
         return v;
       },
       store::kBrokenReference, "no voucher group 冲"},
      {"side", [] {
         DictionaryPtr v = Voucher("2026-01-15", {{"1001", 'D', 5}, {"6001", 'C', 5}});
         // The fixture writes 1 for debit and 0 for credit; 2 is neither side.
         ObjectAs<Dictionary>(ObjectAs<Vector>(v->Item("_Entries"))->Item(2))->SetItem("FDC", Variant(2));
         return v;
       },
       store::kRuleBroken, "line 2: the side"},
      {"no date", [] { return Record({}); }, store::kMissingValue, "no date"},
  };
  // Snapshot of the whole ledger, compared again after every case has run.
  const std::string before = Dump();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // c.voucher() builds a new dictionary for each attempt, so no case sees another case's
    // changes.
    const ErrorInfo error = ErrorInfoOf([&] { Create(c.voucher()); });
    EXPECT_EQ(error.number, c.error);
    EXPECT_TRUE(Says(error.description, c.says));
  }
  // Props for a user the fixture never added to the ledger. The component refuses to act for them,
  // and the dump check below also covers this refusal.
  const std::string stranger = LedgerPropsString(ledger_path_, "mallory", "CHS");
  const ErrorInfo error = ErrorInfoOf([&] {
    Call(Updater(), "Create", {stranger, Variant(Voucher("2026-01-15", {{"1001", 'D', 5}, {"6001", 'C', 5}}))});
  });
  EXPECT_TRUE(Says(error.description, "mallory is not a user of this ledger"));
  EXPECT_EQ(Dump(), before);
}

// Every text a voucher stores is valid UTF-8 on one line: whoever writes
// it (a command, a file, a library caller), a text that could not be shown
// or exported faithfully is refused, naming the record and the column.
TEST_F(VoucherLedgerTest, TextsThatAreNoSingleLineOfUtf8AreRefused) {
  const auto with_reference = [](std::string text) {
    return [text] {
      DictionaryPtr v = Voucher("2026-01-15", {{"1001", 'D', 5}, {"6001", 'C', 5}});
      v->SetItem("FReference", Variant(text));
      return v;
    };
  };
  const auto with_explanation = [](std::string text) {
    return [text] {
      DictionaryPtr v = Voucher("2026-01-15", {{"1001", 'D', 5}, {"6001", 'C', 5}});
      ObjectAs<Dictionary>(ObjectAs<Vector>(v->Item("_Entries"))->Item(2))->SetItem("FExplanation", Variant(text));
      return v;
    };
  };
  // Invalid byte sequences come first, then control characters, which the message names by code
  // point. Tab and carriage return count as controls too, because the text must stay on one line.
  // The NUL case builds its std::string with an explicit length of 3 so the NUL stays inside the
  // text.
  const std::vector<Refusal> cases = {
      {"bytes of no UTF-8", with_reference("\xFF\xFE"), store::kRuleBroken,
       "voucher: FReference is not valid UTF-8 text"},
      {"a cut character", with_reference("发票\xE4\xB8"), store::kRuleBroken, "not valid UTF-8"},
      {"a carriage return", with_explanation("a\rb"), store::kRuleBroken,
       "voucher line 2: FExplanation holds a control character (U+000D)"},
      {"a tab", with_explanation("a\tb"), store::kRuleBroken, "(U+0009)"},
      {"a C0 control", with_explanation("a\x01"), store::kRuleBroken, "(U+0001)"},
      {"a NUL", with_explanation(std::string("a\0b", 3)), store::kRuleBroken, "(U+0000)"},
      {"DEL", with_reference("a\x7F"), store::kRuleBroken, "(U+007F)"},
      {"a C1 control", with_reference("a\xC2\x85"), store::kRuleBroken, "(U+0085)"},
  };
  const std::string before = Dump();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const ErrorInfo error = ErrorInfoOf([&] { Create(c.voucher()); });
    EXPECT_EQ(error.number, c.error);
    EXPECT_TRUE(Says(error.description, c.says)) << error.description;
  }
  EXPECT_EQ(Dump(), before);
  // CJK characters, an em dash and spaces are all accepted, so this voucher saves and gets a
  // non-zero ID.
  EXPECT_NE(Create(with_explanation("发票 No. 7 — 已付")()), 0);
}

// Walks one voucher through check, post and unpost, acting as alice (the preparer) and as bob, and
// checks each guard the workflow enforces along the way.
TEST_F(VoucherLedgerTest, WorkflowGuardsCheckingPostingAndDeleting) {
  const int32_t id = Sale();
  // alice prepared the voucher, so her own check is refused.
  EXPECT_TRUE(Says(ErrorInfoOf([&] { CheckAs(props_, id); }).description, "may not check it too"));
  CheckAs(bob_, id);
  EXPECT_EQ(Field(id, "FChecker"), Variant("bob"));
  // Only bob, who checked the voucher, may uncheck it; alice's uncheck fails.
  EXPECT_TRUE(Says(ErrorInfoOf([&] { CheckAs(props_, id, false); }).description, "who alone may uncheck"));
  // A checked voucher can be neither updated nor deleted.
  EXPECT_TRUE(Says(ErrorInfoOf([&] { Update(id, Detail(id)); }).description, "is checked and cannot be changed"));
  EXPECT_TRUE(Says(ErrorInfoOf([&] { Remove(id); }).description, "cannot be deleted"));

  // Post records alice as poster and adds the lines into t_Balance for 2026/1.
  Post(id);
  EXPECT_EQ(Field(id, "FPoster"), Variant("alice"));
  // Debit 100 on 1001 and credit 100 on 6001; Balances converts the stored ten-thousandths to
  // units.
  EXPECT_EQ(Balances(), (std::vector<std::string>{"2026/1 1001 100.0 0.0", "2026/1 6001 0.0 100.0"}));
  EXPECT_TRUE(Says(ErrorInfoOf([&] { Post(id); }).description, "posted already"));
  // UnPost subtracts the amounts again; the balance rows remain, now at zero.
  Work("UnPost", id);
  EXPECT_EQ(Balances(), (std::vector<std::string>{"2026/1 1001 0.0 0.0", "2026/1 6001 0.0 0.0"}));
}

TEST_F(VoucherLedgerTest, CheckBeforePostIsKeptWhenTheProfileAsksForIt) {
  // With CheckBeforePost set to 1, an unchecked voucher cannot be posted, and the message names
  // that setting.
  Exec("UPDATE t_Profile SET FValue = '1' WHERE FProfileID = 'CheckBeforePost'");
  const int32_t id = Sale();
  EXPECT_TRUE(Says(ErrorInfoOf([&] { Post(id); }).description, "GL/CheckBeforePost"));
  // AllowSelfCheck lets alice, the preparer, check her own voucher; that check then satisfies
  // CheckBeforePost.
  Exec("UPDATE t_Profile SET FValue = '1' WHERE FProfileID = 'AllowSelfCheck'");
  CheckAs(props_, id);
  Post(id);
  EXPECT_EQ(Field(id, "FPosted"), Variant(true));
}

// Deletion marks the voucher rather than removing it. Normal reads skip it, reads that ask for
// deleted vouchers still find it, and its number stays used.
TEST_F(VoucherLedgerTest, ADeletedVoucherKeepsItsNumberAndIsSeenOnlyWhenAskedFor) {
  const int32_t id = Sale();
  Remove(id);
  EXPECT_FALSE(Detail(id));
  Variant voucher(id);
  // The second GetDetail argument asks for deleted vouchers to be included.
  Variant shown(true);
  const DictionaryPtr deleted =
      ObjectAs<Dictionary>(Call(Info(), "GetDetail", {props_, ByRef(voucher), ByRef(shown)}));
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->Item("FDeleted"), Variant(true));
  // ExistenceCheck by ID ignores deleted vouchers and returns 0.
  EXPECT_EQ(CLng(Call(Info(), "ExistenceCheck", {props_, ByRef(voucher)})), 0);
  EXPECT_EQ(Vouchers()->RecordCount(), 0);
  // List option 1 includes deleted vouchers; the default 0 hides them.
  EXPECT_EQ(Vouchers("", 1)->RecordCount(), 1);
  // The new sale takes number 2, so the deleted voucher's number 1 is not reused.
  EXPECT_EQ(Field(Sale(), "FNumber"), Variant(2));
}

TEST_F(VoucherLedgerTest, CashFlowRowsFollowTheLinesUntilCleared) {
  DictionaryPtr voucher = Voucher("2026-01-15", {{"1001", 'D', 100}, {"6001", 'C', 100}});
  ObjectAs<Dictionary>(ObjectAs<Vector>(voucher->Item("_Entries"))->Item(1))->SetItem("FCashFlowItem", Variant(7));
  const int32_t id = Create(voucher);
  Variant key(id);
  // CheckExistCashProfit returns a non-zero count (3 here) while those rows exist. It returns 0
  // after ClearCashFlow, and 0 for a voucher that never had any.
  EXPECT_EQ(CLng(Call(Info(), "CheckExistCashProfit", {props_, ByRef(key)})), 3);
  Work("ClearCashFlow", id);
  EXPECT_EQ(CLng(Call(Info(), "CheckExistCashProfit", {props_, ByRef(key)})), 0);
  const int32_t plain = Sale();
  key = Variant(plain);
  EXPECT_EQ(CLng(Call(Info(), "CheckExistCashProfit", {props_, ByRef(key)})), 0);
}

// Update compares against a row version. A record read before another update is refused with
// kChangedSinceRead instead of overwriting the newer row.
TEST_F(VoucherLedgerTest, AStaleRecordIsRefused) {
  const int32_t id = Sale();
  const DictionaryPtr read = Detail(id);
  // This update moves the row version on, which makes `read` stale.
  Update(id, Detail(id));
  EXPECT_EQ(ErrorInfoOf([&] { Update(id, read); }).number, store::kChangedSinceRead);
}

// Lines in foreign currencies: account 1003 keeps US dollars (at 7.1 by
// "*"), 1004 yen (at 20 by "/").
class ForeignLineTest : public VoucherLedgerTest {
 protected:
  // Adds JPY as currency 9 with rate 20 and operator '/', and two accounts bound to currencies 2
  // and 9. The chart's 4001 stays a base-currency account for the credit side.
  ForeignLineTest() {
    Exec("INSERT INTO t_Currency (FCurrencyID, FNumber, FName, FExchangeRate, FOperator) VALUES "
         "(9, 'JPY', '日元', 20, '/')");
    AddAccount(Record({{"FNumber", Variant("1003")}, {"FName", Variant("美元户")}, {"FCurrencyID", Variant(2)}}));
    AddAccount(Record({{"FNumber", Variant("1004")}, {"FName", Variant("日元户")}, {"FCurrencyID", Variant(9)}}));
  }
  // A voucher whose first line is `foreign` in `currency` at `rate`,
  // `amount` in the base currency.
  static DictionaryPtr Foreign(const char* account, int32_t currency, double amount, double foreign, double rate) {
    DictionaryPtr voucher = Voucher("2026-01-15", {{account, 'D', amount}, {"4001", 'C', amount}});
    DictionaryPtr line = ObjectAs<Dictionary>(ObjectAs<Vector>(voucher->Item("_Entries"))->Item(1));
    line->SetItem("FCurrencyID", Variant(currency));
    // The save checks the base amount against the foreign amount multiplied or divided by the
    // rate, depending on the currency's operator.
    line->SetItem("FAmountFor", Variant(CCur(Variant(foreign))));
    line->SetItem("FExchangeRate", Variant(rate));
    return voucher;
  }
};

TEST_F(ForeignLineTest, TheBaseAmountIsTheForeignOneAtTheRateOnAnAccountOfItsCurrency) {
  // 100.0014 × 7.2 = 720.01008, which rounds to 720.01 at the cent, so the given base amount is
  // accepted.
  const int32_t id = Create(Foreign("1003", 2, 720.01, 100.0014, 7.2));  // 720.01008 to the cent
  DictionaryPtr line = ObjectAs<Dictionary>(ObjectAs<Vector>(Detail(id)->Item("_Entries"))->Item(1));
  // The foreign amount keeps all four decimals rather than being rounded to the cent.
  EXPECT_EQ(line->Item("FAmountFor"), Variant(CCur(Variant(100.0014))));
  // 250 JPY divided by the rate 20 comes to 12.5.
  Create(Foreign("1004", 9, 12.5, 250, 20));

  // Each case breaks the currency rules one way. All expect kRuleBroken, and the dump check
  // afterwards shows that none of them stored anything.
  const struct {
    const char* name;
    DictionaryPtr voucher;
    const char* says;
  } cases[] = {
      {"not converted", Foreign("1003", 2, 999, 100, 7.2),
       "line 1: 100 USD at the rate 7.2 (*) come to 720 in the base currency, not 999"},
      {"not converted, by division", Foreign("1004", 9, 5000, 250, 20),
       "line 1: 250 JPY at the rate 20 (/) come to 12.5 in the base currency, not 5000"},
      {"no foreign amount", Foreign("1003", 2, 720, 0, 7.2), "line 1 is in USD but gives no amount in USD"},
      {"foreign line on a base account", Foreign("1001", 2, 720, 100, 7.2),
       "line 1: account 1001 库存现金 keeps its amounts in RMB only, not in USD"},
      {"base line on a foreign account", Voucher("2026-01-15", {{"1003", 'D', 5}, {"4001", 'C', 5}}),
       "line 1: account 1003 美元户 keeps its amounts in USD only, not in RMB"},
  };
  const std::string before = Dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ErrorInfo error = ErrorInfoOf([&] { Create(c.voucher); });
    EXPECT_EQ(error.number, store::kRuleBroken);
    EXPECT_TRUE(Says(error.description, c.says));
  }
  EXPECT_EQ(Dump(), before);

  // FindLedgerFaults reads the stored rows directly. The raw SQL below bypasses the components'
  // rules to plant faults the check must find.
  std::unique_ptr<store::Connection> ledger = OpenLedger();
  EXPECT_EQ(books::FindLedgerFaults(*ledger), std::vector<std::string>{});
  ledger->Exec("UPDATE t_VoucherEntry SET FAmountFor = 1000000 WHERE FVoucherID = " + std::to_string(id) +
               " AND FEntry = 1; UPDATE t_Account SET FCurrencyID = 2 WHERE FNumber = '4001'");
  EXPECT_EQ(books::FindLedgerFaults(*ledger),
            (std::vector<std::string>{
                "voucher 2026/1/记/1 line 1: 100 USD at the rate 7.2 do not come to its 720.01 in the base currency",
                "voucher 2026/1/记/1 line 2: account 4001 keeps its amounts in USD only, not in RMB",
                "voucher 2026/1/记/2 line 2: account 4001 keeps its amounts in USD only, not in RMB"}));
}

// Once 999999999 is taken in a period and group, automatic numbering fails rather than going past
// it, and stores nothing.
TEST_F(VoucherLedgerTest, NumbersEndAtTheLastOneAVoucherCanHave) {
  DictionaryPtr last = Voucher("2026-01-20", {{"1001", 'D', 5}, {"6001", 'C', 5}});
  last->SetItem("FNumber", Variant(999999999));
  Create(last);
  const std::string before = Dump();
  const ErrorInfo error = ErrorInfoOf([&] { Sale(); });
  EXPECT_EQ(error.number, store::kRuleBroken);
  EXPECT_TRUE(Says(error.description, "2026/1/记 have taken every number up to 999999999"));
  EXPECT_EQ(Dump(), before);
}

// Posting checks each line's account against the chart as it stands at posting time, not as it was
// at saving time.
TEST_F(VoucherLedgerTest, PostingKeepsToDetailAccountsAsTheChartIsNow) {
  const int32_t id = Sale();
  // As an earlier release left it: a sub-account added under an account
  // with lines, which stayed on the account.
  Exec("INSERT INTO t_Account (FAccountID, FNumber, FName, FFullName, FLevel, FDetail, FParentID, FRootID, FGroupID) "
       "SELECT 900, '100101', '零钱', '库存现金_零钱', 2, 1, FAccountID, FAccountID, 1 FROM t_Account "
       "WHERE FNumber = '1001'; UPDATE t_Account SET FDetail = 0 WHERE FNumber = '1001'");
  // The raw SQL adds 100101 under 1001 and makes 1001 a non-detail account, which leaves voucher
  // 1's line on a parent account.
  const ErrorInfo error = ErrorInfoOf([&] { Post(id); });
  EXPECT_EQ(error.number, store::kRuleBroken);
  EXPECT_TRUE(Says(error.description, "voucher 2026/1/记/1 cannot be posted: line 1: account 1001 库存现金 has "
                                      "sub-accounts now"));
  // The refused post adds no balance rows.
  EXPECT_EQ(Balances(), std::vector<std::string>{});
}

// Adding the first sub-account through the component moves every line on the parent to it, posted
// or not, along with the parent's balances. Adding the second sub-account takes nothing over.
TEST_F(VoucherLedgerTest, TheFirstSubAccountTakesOverWhatNamedItsAccount) {
  const int32_t posted = Sale("2026-01-10", 100);
  Post(posted);
  const int32_t open = Sale("2026-01-11", 7);
  // Read before the sub-account is added, to show that the move changes the open voucher's row
  // version.
  const DictionaryPtr read_before = Detail(open);
  AddAccount(Record({{"FNumber", Variant("100101")}, {"FName", Variant("零钱")}}));
  AddAccount(Record({{"FNumber", Variant("100102")}, {"FName", Variant("备用金")}}));

  for (const int32_t id : {posted, open}) {
    EXPECT_EQ(ObjectAs<Dictionary>(ObjectAs<Vector>(Detail(id)->Item("_Entries"))->Item(1))->Item("FAccountNumber"),
              Variant("100101"));
  }
  // The posted 100 has moved from 1001's balance to 100101; the open voucher's 7 is not in the
  // balances.
  EXPECT_EQ(Balances(), (std::vector<std::string>{"2026/1 100101 100.0 0.0", "2026/1 6001 0.0 100.0"}));
  // The move changed the open voucher, so the earlier read is now stale.
  EXPECT_EQ(ErrorInfoOf([&] { Update(open, read_before); }).number, store::kChangedSinceRead);
  Post(open);
  // After the moved voucher is posted, the ledger check finds no fault.
  EXPECT_EQ(books::FindLedgerFaults(*OpenLedger()), std::vector<std::string>{});
}

// Setting CurrentPeriod to 2 closes January. The posted voucher 1 passes the check; the open
// voucher 2 is reported.
TEST_F(VoucherLedgerTest, CheckFindsAVoucherLeftOpenInAClosedPeriod) {
  const int32_t id = Sale();
  Sale("2026-01-16");
  Post(id);
  Exec("UPDATE t_Profile SET FValue = '2' WHERE FProfileID = 'CurrentPeriod'");
  EXPECT_EQ(books::FindLedgerFaults(*OpenLedger()),
            std::vector<std::string>{"voucher 2026/1/记/2 lies in a closed period but is not checked nor posted"});
}

}  // namespace
}  // namespace qxcgl::data
