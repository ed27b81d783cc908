// The settlement centre's interest run: the balances, rates and rounding
// it reckons with, and the vouchers and dates it books, all or nothing.
#include <functional>
#include <limits>

#include "store/errors.h"
#include "suite/books/ledger_check.h"
#include "suite/settlement/interest.h"
#include "suite/settlement/register_settlement.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

Date Day(const char* text) { return CDate(Variant(text)); }
std::string Units(Currency amount) { return CStr(Variant(amount)); }

// The voucher ledger with the accounts of three clients' deposits
// (224101 to 224103), the interest expense account 6603 and the tax
// account 222105; a 20% tax on interest; and inner client C01.
class InterestTest : public VoucherLedgerTest {
 protected:
  InterestTest() {
    settlement::RegisterSettlementComponents();
    info_prog_id_ = "QXSGLAccount.AccountInfo";
    update_prog_id_ = "QXSGLAccount.AccountUpdate";
    for (const auto& [number, name] :
         {std::pair{"2241", "其他应付款"}, {"224101", "甲单位存款"}, {"224102", "乙单位存款"},
          {"224103", "丙单位存款"}, {"6603", "财务费用"}, {"2221", "应交税费"}, {"222105", "代扣利息税"}}) {
      CreateAccount(number, name);
    }
    Exec("UPDATE t_Profile SET FValue = '20' WHERE FProfileID = 'SCIntTaxRate'");
    Exec("UPDATE t_Profile SET FValue = '" + std::to_string(AccountId("222105")) +
         "' WHERE FProfileID = 'SCIntTaxAcct'");
    client_ = CLng(Call(Component("QXSCSOuterClient.InnerClientUpdate"), "Create",
                        {props_, Variant(Record({{"FNumber", Variant("C01")}, {"FName", Variant("甲单位")}}))}));
    info_prog_id_ = "QXSGLVoucher.VoucherInfo";
    update_prog_id_ = "QXSGLVoucher.VoucherUpdate";
  }

  int32_t AccountId(const char* number) const {
    const auto ledger = OpenLedger();
    auto stmt = ledger->Prepare("SELECT FAccountID FROM t_Account WHERE FNumber = ?1");
    stmt->Bind(1, Variant(number));
    return stmt->Step() ? CLng(stmt->Column(0)) : 0;
  }

  // An internal account with interest on, opened and last reckoned on
  // `since`, its interest booked to 6603.
  int32_t CreateAcnt(const char* code, const char* account, double rate, int16_t type, int16_t days,
                     const char* since = "2026-01-01") {
    DictionaryPtr record = Record({{"FAcnt", Variant(code)},
                                   {"FNumber", Variant(account)},
                                   {"FClientID", Variant(client_)},
                                   {"FInt", Variant(true)},
                                   {"FRate", Variant(rate)},
                                   {"FRateType", Variant(type)},
                                   {"FRateDays", Variant(days)},
                                   {"FOpenDate", Variant(Day(since))},
                                   {"FLastIntDate", Variant(Day(since))},
                                   {"FIntAcctID", Variant(AccountId("6603"))}});
    return CLng(Call(Component("QXSCSGLAcnt.AcntUpd"), "Create", {props_, Variant(record)}));
  }

  // Writes the account's deposit rate anew through the component, to
  // apply from `from` on.
  void ChangeRate(int32_t acnt, double rate, const char* from) {
    Variant id(acnt);
    DictionaryPtr record =
        ObjectAs<Dictionary>(Call(Component("QXSCSGLAcnt.AcntInfo"), "GetDetail", {props_, ByRef(id)}));
    record->SetItem("FRate", Variant(rate));
    record->SetItem("FRateDate", Variant(Day(from)));
    Call(Component("QXSCSGLAcnt.AcntUpd"), "Update", {props_, ByRef(id), Variant(record)});
  }

  // A posted voucher moving `amount` between the bank and a deposit:
  // 'C' credits the deposit (money paid in), 'D' debits it (paid out).
  void Move(const char* day, const char* deposit, char side, double amount) {
    Post(Create(Voucher(day, {{deposit, side, amount}, {"1002", side == 'C' ? 'D' : 'C', amount}})));
  }

  std::vector<InterestLine> Reckon(const char* to) { return settlement::ReckonInterest(*OpenLedger(), Day(to)); }
  InterestPosting Book(const char* to) {
    return settlement::PostInterest(*OpenLedger(), Day(to), {"alice", "PC", ""});
  }

  // The lines of the voucher `key` as "account D|C amount explanation".
  std::vector<std::string> VoucherLines(const std::string& key) {
    std::vector<std::string> rows;
    const auto ledger = OpenLedger();
    auto stmt = ledger->Prepare(
        "SELECT a.FNumber, e.FDC, e.FAmount / 10000.0, e.FExplanation FROM t_VoucherEntry e "
        "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID JOIN t_Account a ON a.FAccountID = e.FAccountID "
        "JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID "
        "WHERE v.FYear || '/' || v.FPeriod || '/' || g.FName || '/' || v.FNumber = ?1 ORDER BY e.FEntry");
    stmt->Bind(1, Variant(key));
    while (stmt->Step()) {
      rows.push_back(CStr(stmt->Column(0)) + (CLng(stmt->Column(1)) == 1 ? " D " : " C ") + CStr(stmt->Column(2)) +
                     " " + CStr(stmt->Column(3)));
    }
    return rows;
  }

  std::string LastInterestDate(int32_t acnt) const {
    const auto ledger = OpenLedger();
    auto stmt = ledger->Prepare("SELECT FLastIntDate FROM t_Acnt WHERE FAcntID = ?1");
    stmt->Bind(1, Variant(acnt));
    return stmt->Step() ? FormatDate(CDate(stmt->Column(0)), "yyyy-mm-dd") : "";
  }

  int32_t client_ = 0;
};

// The worked example, reckoned by hand. Account A01 on 224101, an annual
// rate of 3.65% on 360 days, changed to 7.2% from 2026-01-11. Interest
// from 2026-01-01 to 2026-01-21 (20 days):
//   01-01 paid in 10000        days 01-01..01-05: 5 x 10000 = 50000
//   01-06 paid in  5000        days 01-06..01-10: 5 x 15000 = 75000
//                              days 01-11..01-15: 5 x 15000 = 75000  (7.2%)
//   01-16 paid out 3000        days 01-16..01-20: 5 x 12000 = 60000  (7.2%)
// balance-days 260000;
// interest = 125000 x 3.65 / 100 / 360 + 135000 x 7.2 / 100 / 360
//          = 12.673611... + 27 = 39.673611... -> 39.67;
// tax = 20% of 39.67 = 7.934 -> 7.93.
// Neither the unposted voucher of 01-08 nor the line dated 01-21 counts.
TEST_F(InterestTest, TheWorkedExample) {
  const int32_t a01 = CreateAcnt("A01", "224101", 3.65, 3, 360);
  ChangeRate(a01, 7.2, "2026-01-11");
  Move("2026-01-01", "224101", 'C', 10000);
  Move("2026-01-06", "224101", 'C', 5000);
  Create(Voucher("2026-01-08", {{"224101", 'C', 99999}, {"1002", 'D', 99999}}));
  Move("2026-01-16", "224101", 'D', 3000);
  Move("2026-01-21", "224101", 'C', 70000);
  const std::string before = Dump();

  const std::vector<InterestLine> lines = Reckon("2026-01-21");
  ASSERT_EQ(lines.size(), 1u);
  const InterestLine& line = lines[0];
  EXPECT_EQ(line.acnt, "A01");
  EXPECT_EQ(line.account_number, "224101");
  EXPECT_EQ(line.name, "甲单位存款");
  EXPECT_EQ(line.from, Day("2026-01-01"));
  EXPECT_EQ(line.to, Day("2026-01-21"));
  EXPECT_EQ(line.days, 20);
  EXPECT_EQ(Units(line.deposit_balance_days), "260000");
  ASSERT_EQ(line.deposit_rates.size(), 2u);
  EXPECT_EQ(line.deposit_rates[0].from, Day("2026-01-01"));
  EXPECT_EQ(line.deposit_rates[0].days, 10);
  EXPECT_DOUBLE_EQ(line.deposit_rates[0].rate, 3.65);
  EXPECT_EQ(line.deposit_rates[1].from, Day("2026-01-11"));
  EXPECT_EQ(line.deposit_rates[1].days, 10);
  EXPECT_DOUBLE_EQ(line.deposit_rates[1].rate, 7.2);
  EXPECT_EQ(Units(line.interest), "39.67");
  EXPECT_EQ(Units(line.tax), "7.93");
  EXPECT_EQ(Units(line.overdraft_balance_days), "0");
  EXPECT_EQ(Units(line.overdraft_interest), "0");
  EXPECT_EQ(Dump(), before);  // reckoning writes nothing
}

// One account with 36500 on deposit for the 10 days 01-01..01-10, so
// 365000 balance-days, under each rate type. The rate is written straight
// to the account and its schedule emptied: without one, FRate applies.
TEST_F(InterestTest, EachRateTypeHasItsOwnDailyFactor) {
  const int32_t a01 = CreateAcnt("A01", "224101", 0, 3, 360);
  Move("2026-01-01", "224101", 'C', 36500);
  struct Case {
    int type, days;
    double rate;
    const char* interest;
  };
  const Case cases[] = {
      {3, 365, 3.65, "36.5"},    // 365000 x 3.65 / 100 / 365
      {3, 360, 3.65, "37.01"},   // 365000 x 3.65 / 100 / 360 = 37.0069...
      {3, 1, 3.65, "37.01"},     // any days field but 365: 360 days
      {2, 1, 3, "36.5"},         // 365000 x 3 / 1000 / 30
      {1, 1, 1, "36.5"},         // 365000 x 1 / 10000
      {0, 90, 9, "365"},         // 365000 x 9 / 100 / 90
      {0, 0, 9, "0"},            // a term of 0 days earns nothing
      {0, 73, 0.0001, "0.01"},   // 365000 x 0.0001 / 100 / 73 = 0.005: half away from zero
      {0, 73, 0.00009, "0"},     // 0.0045
  };
  Exec("DELETE FROM t_AcntRate");
  for (const Case& c : cases) {
    Exec("UPDATE t_Acnt SET FRateType = " + std::to_string(c.type) + ", FRateDays = " + std::to_string(c.days) +
         ", FRate = " + CStr(Variant(c.rate)) + " WHERE FAcntID = " + std::to_string(a01));
    const std::vector<InterestLine> lines = Reckon("2026-01-11");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Units(lines[0].deposit_balance_days), "365000");
    EXPECT_EQ(Units(lines[0].interest), c.interest) << "type " << c.type << " days " << c.days << " rate " << c.rate;
  }
}

// The balance starts from the opening balance of the year that holds the
// first day (period 0 of 2026: 2000 on the credit side), not an earlier
// year's. At 1 per ten-thousand a day from 01-01 to 01-05: 01-01, 01-02
// 2 x 2000, 01-03, 01-04 2 x 3000 (1000 paid in on 01-03): 10000
// balance-days, 1.00.
TEST_F(InterestTest, TheYearsOpeningBalanceCounts) {
  CreateAcnt("A01", "224101", 1, 1, 1);
  const std::string account = std::to_string(AccountId("224101"));
  Exec("INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit) VALUES "
       "(2026, 0, " + account + ", 1, 0, 20000000), (2025, 0, " + account + ", 1, 0, 70000000)");
  Move("2026-01-03", "224101", 'C', 1000);
  const std::vector<InterestLine> lines = Reckon("2026-01-05");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Units(lines[0].deposit_balance_days), "10000");
  EXPECT_EQ(Units(lines[0].interest), "1");
}

// Account B01 on 224102: 1000 paid in on 01-01, 3000 paid out on 01-03.
// To 01-05: deposit days 01-01, 01-02 (2 x 1000 = 2000 balance-days) at
// 3.6% / 360: 0.20, tax 0.04; overdraft days 01-03, 01-04 (2 x 2000 =
// 4000) at 18% / 360: 2.00.
TEST_F(InterestTest, OverdraftDaysAreChargedAtTheOverdraftRate) {
  const int32_t b01 = CreateAcnt("B01", "224102", 3.6, 3, 360);
  Exec("UPDATE t_Acnt SET FTZRate = 18, FTZRateType = 3, FTZRateDays = 360");
  Move("2026-01-01", "224102", 'C', 1000);
  Move("2026-01-03", "224102", 'D', 3000);

  const std::vector<InterestLine> lines = Reckon("2026-01-05");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Units(lines[0].deposit_balance_days), "2000");
  EXPECT_EQ(Units(lines[0].interest), "0.2");
  EXPECT_EQ(Units(lines[0].tax), "0.04");
  EXPECT_EQ(Units(lines[0].overdraft_balance_days), "4000");
  EXPECT_EQ(Units(lines[0].overdraft_interest), "2");

  // Without an overdraft interest account the interest account takes it.
  const InterestPosting posting = Book("2026-01-05");
  ASSERT_EQ(posting.vouchers.size(), 1u);
  const std::string says = "结息 B01 2026-01-01至2026-01-04";
  EXPECT_EQ(VoucherLines(posting.vouchers[0]),
            (std::vector<std::string>{"6603 D 0.2 " + says, "224102 C 0.16 " + says, "222105 C 0.04 " + says,
                                      "224102 D 2 " + says, "6603 C 2 " + says}));
  EXPECT_EQ(LastInterestDate(b01), "2026-01-05");
}

TEST_F(InterestTest, ADayBeforeTheLastInterestDateIsRefusedAndTheSameDayReckonsNothing) {
  const int32_t a01 = CreateAcnt("A01", "224101", 3.6, 3, 360, "2026-01-10");
  Move("2026-01-02", "224101", 'C', 1000);
  const std::string before = Dump();

  const std::function<void()> runs[] = {[&] { Reckon("2026-01-09"); }, [&] { Book("2026-01-09"); }};
  for (const auto& run : runs) {
    const ErrorInfo error = ErrorInfoOf(run);
    EXPECT_EQ(error.number, err::kInvalidCall);
    EXPECT_NE(error.description.find("internal account A01"), std::string::npos) << error.description;
    EXPECT_NE(error.description.find("2026-01-10"), std::string::npos) << error.description;
    EXPECT_EQ(Dump(), before);
  }

  const std::vector<InterestLine> lines = Reckon("2026-01-10");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].days, 0);
  EXPECT_EQ(Units(lines[0].interest), "0");
  EXPECT_TRUE(lines[0].deposit_rates.empty());
  EXPECT_TRUE(Book("2026-01-10").vouchers.empty());
  EXPECT_EQ(LastInterestDate(a01), "2026-01-10");
  EXPECT_EQ(Dump(), before);
}

// Two accounts, one voucher by default, one per account when
// SC/SCIntToOneVch is 0; closed accounts and accounts without interest
// are passed over. The vouchers balance, wait unposted for the clerk, and
// once posted move the deposits by the interest net of tax.
TEST_F(InterestTest, PostingSavesBalancedVouchersAndAdvancesTheLastInterestDate) {
  const int32_t a01 = CreateAcnt("A01", "224101", 3.6, 3, 360);
  const int32_t b01 = CreateAcnt("B01", "224102", 7.2, 3, 360);
  const int32_t c01 = CreateAcnt("C01", "224103", 7.2, 3, 360);
  Move("2026-01-01", "224101", 'C', 10000);  // 10 days x 10000 at 3.6%: 10.00, tax 2.00
  Move("2026-01-01", "224102", 'C', 5000);   // 10 days x 5000 at 7.2%: 10.00, tax 2.00
  Move("2026-01-01", "224103", 'C', 5000);
  Exec("UPDATE t_Acnt SET FInt = 0 WHERE FAcnt = 'C01'");

  const InterestPosting posting = Book("2026-01-11");
  ASSERT_EQ(posting.lines.size(), 2u);
  EXPECT_EQ(posting.vouchers, (std::vector<std::string>{"2026/1/记/4"}));
  const std::string a = " 结息 A01 2026-01-01至2026-01-10", b = " 结息 B01 2026-01-01至2026-01-10";
  EXPECT_EQ(VoucherLines("2026/1/记/4"),
            (std::vector<std::string>{"6603 D 10" + a, "224101 C 8" + a, "222105 C 2" + a, "6603 D 10" + b,
                                      "224102 C 8" + b, "222105 C 2" + b}));
  const auto ledger = OpenLedger();
  auto stmt = ledger->Prepare(
      "SELECT v.FVoucherID, v.FDate, v.FPosted, u.FName FROM t_Voucher v JOIN t_User u ON u.FUserID = v.FPreparerID "
      "WHERE v.FNumber = 4");
  ASSERT_TRUE(stmt->Step());
  const int32_t voucher = CLng(stmt->Column(0));
  EXPECT_EQ(CDate(stmt->Column(1)), Day("2026-01-11"));
  EXPECT_EQ(CLng(stmt->Column(2)), 0);
  EXPECT_EQ(CStr(stmt->Column(3)), "alice");
  stmt.reset();
  EXPECT_EQ(LastInterestDate(a01), "2026-01-11");
  EXPECT_EQ(LastInterestDate(b01), "2026-01-11");
  EXPECT_EQ(LastInterestDate(c01), "2026-01-01");
  EXPECT_TRUE(books::FindLedgerFaults(*OpenLedger()).empty());

  // Posted, the interest counts in the next run's balances from 01-11 on:
  // A01 holds 10008 for 10 days: 100080 x 3.6 / 36000 = 10.008 -> 10.01,
  // tax 2.002 -> 2.00; B01 5008: 50080 x 7.2 / 36000 = 10.016 -> 10.02,
  // tax 2.004 -> 2.00.
  Post(voucher);
  EXPECT_TRUE(books::FindLedgerFaults(*OpenLedger()).empty());
  Exec("UPDATE t_Profile SET FValue = '0' WHERE FProfileID = 'SCIntToOneVch'");
  const InterestPosting second = Book("2026-01-21");
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(Units(second.lines[0].interest), "10.01");
  EXPECT_EQ(Units(second.lines[0].tax), "2");
  EXPECT_EQ(Units(second.lines[1].interest), "10.02");
  EXPECT_EQ(second.vouchers, (std::vector<std::string>{"2026/1/记/5", "2026/1/记/6"}));
  const std::string a2 = " 结息 A01 2026-01-11至2026-01-20";
  EXPECT_EQ(VoucherLines("2026/1/记/5"),
            (std::vector<std::string>{"6603 D 10.01" + a2, "224101 C 8.01" + a2, "222105 C 2" + a2}));
  EXPECT_TRUE(books::FindLedgerFaults(*OpenLedger()).empty());

  // A closed account is passed over.
  Exec("UPDATE t_Acnt SET FDeleted = 1 WHERE FAcnt = 'B01'");
  const std::vector<InterestLine> third = Reckon("2026-01-31");
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].acnt, "A01");
}

// A failure anywhere leaves the ledger as it was: the second account
// lacking its interest account after the first one's lines are made, the
// tax account missing, a closed period for the day, a rate out of bounds.
TEST_F(InterestTest, AFailureWritesNothing) {
  CreateAcnt("A01", "224101", 3.6, 3, 360);
  CreateAcnt("B01", "224102", 3.6, 3, 360);
  Move("2026-01-01", "224101", 'C', 10000);
  Move("2026-01-01", "224102", 'C', 10000);
  Exec("UPDATE t_Profile SET FValue = '0' WHERE FProfileID = 'SCIntToOneVch'");
  struct Case {
    const char* name;
    const char* breaks;
    const char* restores;
    int32_t error;
    const char* says;
  };
  const Case cases[] = {
      {"no interest account", "UPDATE t_Acnt SET FIntAcctID = 0 WHERE FAcnt = 'B01'",
       "UPDATE t_Acnt SET FIntAcctID = (SELECT FAccountID FROM t_Account WHERE FNumber = '6603')",
       store::kMissingValue, "internal account B01 has interest to book but no interest account"},
      {"no tax account", "UPDATE t_Profile SET FValue = '' WHERE FProfileID = 'SCIntTaxAcct'", "",
       store::kMissingValue, "SC/SCIntTaxAcct"},
      {"closed period", "UPDATE t_Profile SET FValue = '2' WHERE FProfileID = 'CurrentPeriod'",
       "UPDATE t_Profile SET FValue = '1' WHERE FProfileID = 'CurrentPeriod'", store::kRuleBroken,
       "period 2026/1 is closed"},
      // Rates the account rules refuse, stored behind their back.
      {"a deposit rate past the bound",
       "UPDATE t_AcntRate SET FRate = 1e13 WHERE FAcntID = (SELECT FAcntID FROM t_Acnt WHERE FAcnt = 'B01')",
       "UPDATE t_AcntRate SET FRate = 3.6", store::kRuleBroken,
       "internal account B01: its deposit rate 10000000000000 lies outside 0 to 1000"},
      {"an overdraft rate past the bound", "UPDATE t_Acnt SET FTZRate = 1e308 WHERE FAcnt = 'B01'",
       "UPDATE t_Acnt SET FTZRate = 0", store::kRuleBroken,
       "internal account B01: its overdraft rate 1E+308 lies outside 0 to 1000"},
  };
  for (const Case& c : cases) {
    Exec(c.breaks);
    const std::string before = Dump();
    const ErrorInfo error = ErrorInfoOf([&] { Book("2026-01-11"); });
    EXPECT_EQ(error.number, c.error) << c.name;
    EXPECT_NE(error.description.find(c.says), std::string::npos) << c.name << ": " << error.description;
    EXPECT_EQ(Dump(), before) << c.name;
    if (*c.restores != '\0') Exec(c.restores);
  }
}

// A balance the sum of two years' lines puts past the largest amount is
// an error naming the account, not a wrapped number.
TEST_F(InterestTest, ABalanceBeyondTheRangeOfAnAmountIsAnError) {
  CreateAcnt("A01", "224101", 3.6, 3, 360);
  Post(Transfer("2026-01-05", "1002", "224101", Currency{std::numeric_limits<int64_t>::max()}));
  Post(Transfer("2027-01-04", "1002", "224101", Currency{10000}));
  const ErrorInfo error = ErrorInfoOf([&] { Reckon("2027-01-10"); });
  EXPECT_EQ(error.number, err::kOverflow);
  EXPECT_NE(error.description.find("internal account A01: the balance on 2027-01-04"), std::string::npos)
      << error.description;
}

}  // namespace
}  // namespace qxcgl::data
