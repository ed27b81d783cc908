// The books read from posted vouchers: the trial balance, closing periods
// and years, and the ledger check.
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>

#include "store/errors.h"
#include "suite/books/balances.h"
#include "suite/books/carry_forward.h"
#include "suite/books/ledger_check.h"
#include "suite/books/period_close.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/period_calendar.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

// Each helper opens its own connection through OpenLedger, so every read sees what the earlier
// calls have committed, and every write helper commits before it returns.
class BooksTest : public VoucherLedgerTest {
 protected:
  // The trial balance as "number opening debit credit closing" (units).
  std::vector<std::string> Trial(int32_t year, int32_t period) {
    std::vector<std::string> rows;
    // One row per account, parent accounts included, with each amount in units: opening plus debit
    // less credit gives closing, so 1002 in period 2 reads 80 + 0 - 50 = 30, and a credit balance
    // shows as a negative number.
    for (const BalanceLine& line : books::ReadTrialBalance(*OpenLedger(), year, period)) {
      rows.push_back(line.number + " " + CStr(Variant(line.opening)) + " " + CStr(Variant(line.debit)) + " " +
                     CStr(Variant(line.credit)) + " " + CStr(Variant(line.closing)));
    }
    return rows;
  }
  PeriodClose Close() {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    store::Transaction transaction(*ledger);
    PeriodClose result = books::CloseCurrentPeriod(*ledger, {"alice", "PC", ""});
    // A refusal that CloseCurrentPeriod reports by returning closed = false is still committed
    // here, which is how the unposted list reaches the caller. A thrown refusal never gets to
    // Commit.
    transaction.Commit();
    return result;
  }
  // An empty list means the ledger check found no fault, which is why the tests compare against
  // {}.
  std::vector<std::string> Faults() { return books::FindLedgerFaults(*OpenLedger()); }
  void DefinePeriods(int32_t year, const std::vector<Date>& starts, Date last_end) {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    store::Transaction transaction(*ledger);
    data::DefinePeriods(*ledger, year, starts, last_end, {"alice", "PC", ""});
    transaction.Commit();
  }
  // "year/period" of each voucher, deleted ones too, in the order entered.
  std::vector<std::string> VoucherPeriods() {
    std::vector<std::string> periods;
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    // The SQL concatenation builds the "year/period" text itself, for example "2026/1", and
    // deleted vouchers are not filtered out.
    auto stmt = ledger->Prepare("SELECT FYear || '/' || FPeriod FROM t_Voucher ORDER BY FVoucherID");
    while (stmt->Step()) periods.push_back(CStr(stmt->Column(0)));
    return periods;
  }
};

// The largest amount in ten-thousandths, which prints as 922337203685477.5807 in the overflow
// messages.
constexpr Currency kLargest{std::numeric_limits<int64_t>::max()};
// 9223372036854775807 / 2 is 4611686018427387903, and adding 1 gives 4611686018427387904, so two
// of these come to 9223372036854775808, one past kLargest.
constexpr Currency kHalf{kLargest.scaled / 2 + 1};

TEST_F(BooksTest, TheTrialBalanceAddsChildrenIntoParentsAndCarriesEarlierPeriods) {
  // The sale debits 1001 and credits 6001, going by the period 1 rows below.
  Post(Sale("2026-01-10", 300));
  Post(Create(Voucher("2026-01-20", {{"1002", 'D', 80}, {"220201", 'C', 80}})));
  Post(Create(Voucher("2026-02-03", {{"220201", 'D', 50}, {"1002", 'C', 50}})));
  Sale("2026-02-04", 999);  // not posted: not counted

  // 2202 has no line of its own, but it shows the 80 credit of its sub-account 220201.
  EXPECT_EQ(Trial(2026, 1), (std::vector<std::string>{"1001 0 300 0 300", "1002 0 80 0 80", "2202 0 0 80 -80",
                                                       "220201 0 0 80 -80", "6001 0 0 300 -300"}));
  // Period 2 opens at period 1's closing; 2202 goes from -80 by a 50 debit to -30, the same as its
  // child.
  EXPECT_EQ(Trial(2026, 2), (std::vector<std::string>{"1001 300 0 0 300", "1002 80 0 50 30", "2202 -80 50 0 -30",
                                                       "220201 -80 50 0 -30", "6001 -300 0 0 -300"}));
  EXPECT_TRUE(Faults().empty());
}

TEST_F(BooksTest, AClosedPeriodNeedsEveryVoucherPostedAndTakesNoMore) {
  // The test takes the second sale's id as open + 1, so it assumes ids follow in the order the
  // vouchers are entered.
  const int32_t open = Sale("2026-01-10");
  Sale("2026-01-11");
  PeriodClose refused = Close();
  EXPECT_FALSE(refused.closed);
  // Unposted vouchers are listed as year/period/word/number, and because the close is refused the
  // current period stays at 1.
  EXPECT_EQ(refused.unposted, (std::vector<std::string>{"2026/1/记/1", "2026/1/记/2"}));
  EXPECT_EQ(books::ReadCurrentPeriod(*OpenLedger()).period, 1);

  Post(open);
  Post(open + 1);
  const PeriodClose closed = Close();
  EXPECT_TRUE(closed.closed);
  EXPECT_EQ(closed.period, 2);
  // Once period 1 is closed, both saving a voucher dated in it and unposting one of its vouchers
  // break a rule.
  EXPECT_EQ(ErrorInfoOf([&] { Sale("2026-01-31"); }).number, store::kRuleBroken);
  EXPECT_EQ(ErrorInfoOf([&] { Work("UnPost", open); }).number, store::kRuleBroken);
}

// The earnings accounts of the standard chart, named by the profile.
class CarryForwardTest : public BooksTest {
 protected:
  // The accounts must exist before the profile updates run, because each subselect looks up an
  // FAccountID by number and stores it as text in FValue.
  CarryForwardTest() {
    for (const auto& [number, name] : {std::pair{"4103", "本年利润"}, {"4104", "利润分配"}, {"410415", "未分配利润"},
                                      {"6602", "管理费用"}}) {
      AddAccount(Record({{"FNumber", Variant(number)}, {"FName", Variant(name)}}));
    }
    for (const auto& [key, number] : {std::pair{"EarnAccount", "4103"}, {"UndistributedProfitAccount", "410415"}}) {
      Exec(std::string("UPDATE t_Profile SET FValue = (SELECT CAST(FAccountID AS TEXT) FROM t_Account WHERE "
                       "FNumber = '") + number + "') WHERE FProfileID = '" + key + "'");
    }
  }
  CarryForward Carry(int32_t period, bool year_end = false, int32_t year = 2026) {
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    store::Transaction transaction(*ledger);
    const data::WriteContext alice{"alice", "PC", ""};
    // With year_end set, CarryEarnings works on the whole year and the period argument is not
    // used.
    CarryForward result = year_end ? books::CarryEarnings(*ledger, year, "", true, alice)
                                   : books::CarryProfitAndLoss(*ledger, year, period, "", true, alice);
    transaction.Commit();
    return result;
  }
  // Close must throw here: this returns the description of the error it throws.
  std::string CloseRefusal() { return ErrorInfoOf([&] { Close(); }).description; }
};

// Random sequences of what a year of books goes through: vouchers saved,
// posted and unposted, new sub-accounts under accounts in use, carry-
// forwards and closes. After every step the ledger check finds nothing,
// whether the ledger took the step or refused it. QXCGL_CHART_STEPS sets
// the steps (100), QXCGL_CHART_SEED the seed (random by default; a failure
// prints it).
TEST_F(CarryForwardTest, RandomBooksStaySoundStepByStep) {
  const char* steps_text = std::getenv("QXCGL_CHART_STEPS");
  const char* seed_text = std::getenv("QXCGL_CHART_SEED");
  // atoi gives 0 for text that is not a number, and then the loop runs no steps.
  const int steps = steps_text != nullptr ? std::atoi(steps_text) : 100;
  const uint32_t seed = seed_text != nullptr ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10))
                                             : std::random_device{}();
  // The trace prints the seed with any failure, so setting QXCGL_CHART_SEED to that value repeats
  // the same run.
  SCOPED_TRACE("QXCGL_CHART_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  // Draws from 0 to count - 1, so every caller must pass a count of at least 1; that is why case 3
  // returns before picking from an empty list.
  auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
  // The values of the first column `sql` selects, as text.
  auto texts = [&](const std::string& sql) {
    std::vector<std::string> values;
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto rows = ledger->Prepare(sql);
    while (rows->Step()) values.push_back(CStr(rows->Column(0)));
    return values;
  };
  // The accounts that sub-accounts grow under.
  const std::vector<std::string> grown = {"1001", "1002", "220201", "4001", "6001", "6602"};

  for (int step = 0; step < steps; ++step) {
    // The period is read again on each step, because a close at the previous step moves it on.
    const books::CurrentPeriod now = books::ReadCurrentPeriod(*OpenLedger());
    const std::string period_vouchers = "SELECT FVoucherID FROM t_Voucher WHERE FDeleted = 0 AND FYear = " +
                                        std::to_string(now.year) + " AND FPeriod = " + std::to_string(now.period);
    std::string what;
    // ErrorInfoOf returns number 0 when the step throws nothing, and that 0 is one of the accepted
    // refusals below.
    const ErrorInfo error = ErrorInfoOf([&] {
      // Cases 0 and 1 both save a voucher, so a voucher comes up 2 times in 7, and the default
      // case closes 1 time in 7.
      switch (pick(7)) {
        case 0:
        case 1: {
          const std::vector<std::string> leaves = texts(
              "SELECT FNumber FROM t_Account WHERE FDetail = 1 AND FNumber NOT IN ('4103', '410415') ORDER BY 1");
          const std::string debit = leaves[pick(leaves.size())], credit = leaves[pick(leaves.size())];
          char day[16];
          // Day 15 of the current period's number taken as a month; year 2026, period 3 gives
          // "2026-03-15".
          std::snprintf(day, sizeof day, "%d-%02d-15", now.year, now.period);
          what = "voucher " + debit + "/" + credit + " on " + day;
          // The amount is 1 to 100000 times 100 ten-thousandths, that is 0.01 to 1000.00.
          Transfer(day, debit.c_str(), credit.c_str(), Currency{static_cast<int64_t>(pick(100000) + 1) * 100});
          break;
        }
        case 2:
          what = "post";
          // Posts every live, unposted voucher of the current period.
          for (const std::string& open : texts(period_vouchers + " AND FPosted = 0")) Post(std::stoi(open));
          break;
        case 3: {
          const std::vector<std::string> posted = texts(period_vouchers + " AND FPosted = 1");
          // Returning from the lambda leaves `what` empty and the error at 0, so the step counts
          // as taken.
          if (posted.empty()) return;
          what = "unpost";
          Work("UnPost", std::stoi(posted[pick(posted.size())]));
          break;
        }
        case 4: {
          const std::string& root = grown[pick(grown.size())];
          const std::vector<std::string> tree =
              texts("SELECT FNumber FROM t_Account WHERE FNumber LIKE '" + root + "%' AND length(FNumber) < 10");
          // Appends "0" and a digit from 1 to 9; "1002" can become "100203". A number that already
          // exists is refused with kDuplicateValue, which is accepted.
          const std::string number = tree[pick(tree.size())] + "0" + std::to_string(pick(9) + 1);
          what = "account " + number;
          AddAccount(Record({{"FNumber", Variant(number)}, {"FName", Variant("科目" + number)}}));
          break;
        }
        case 5:
          what = "carry forward";
          Carry(now.period, false, now.year);
          break;
        default:
          what = "close";
          // The year end needs profit and loss carried into 4103 and then 4103 carried on before
          // the close can pass.
          if (now.period == 12) {
            Carry(12, false, now.year);
            Carry(12, true, now.year);
          }
          Close();
          break;
      }
    });
    // Any other error number fails the run and reports the step and the error.
    const std::set<int32_t> refusals = {0, store::kRuleBroken, store::kDuplicateValue, err::kInvalidCall};
    ASSERT_EQ(refusals.count(error.number), 1u)
        << "step " << step << " (" << what << "): " << error.description;
    // The check runs whether the step was taken or refused.
    ASSERT_EQ(Faults(), std::vector<std::string>{}) << "after step " << step << " (" << what << ")";
  }
}

TEST_F(CarryForwardTest, ThePeriodsProfitAndLossGoToTheEarningsAccount) {
  Post(Sale("2026-01-10", 100));
  Create(Voucher("2026-01-20", {{"6602", 'D', 30}, {"1001", 'C', 30}}));
  // Carrying is refused while the second voucher is not posted, and the message names that
  // voucher.
  const ErrorInfo refused = ErrorInfoOf([&] { Carry(1); });
  EXPECT_EQ(refused.number, store::kRuleBroken);
  EXPECT_NE(refused.description.find("1 voucher of 2026/1 is not posted: 2026/1/记/2"), std::string::npos)
      << refused.description;
  // The second voucher has id 2 because the ids start at 1 in a fresh ledger.
  Post(2);

  const CarryForward carried = Carry(1);
  EXPECT_TRUE(carried.made);
  EXPECT_EQ(carried.voucher, "2026/1/记/3");
  // Profit is the 100 of income less the 30 of expense, 70. The carry voucher is dated on the
  // period's last day, 2026-01-31.
  EXPECT_EQ(carried.lines, 4);
  EXPECT_EQ(carried.profit, CCur(Variant(70)));
  EXPECT_EQ(CDate(Field(3, "FDate")), CDate(Variant("2026-01-31")));
  EXPECT_EQ(Trial(2026, 1), (std::vector<std::string>{"1001 0 100 30 70", "4103 0 30 100 -70", "6001 0 100 100 0",
                                                      "6602 0 30 30 0"}));
  // A second carry makes no voucher, since 6001 and 6602 now close at 0.
  EXPECT_FALSE(Carry(1).made);
  EXPECT_TRUE(Faults().empty());
}

TEST_F(CarryForwardTest, AForeignBalanceIsCarriedInItsCurrencyAtTheRateItComesTo) {
  // Rate 20 with operator '/': 250 yen divided by 20 gives the 12.5 in local currency.
  Exec("INSERT INTO t_Currency (FCurrencyID, FNumber, FName, FExchangeRate, FOperator) VALUES "
       "(9, 'JPY', '日元', 20, '/')");
  AddAccount(Record({{"FNumber", Variant("6052")}, {"FName", Variant("日元收入")}, {"FCurrencyID", Variant(9)}}));
  DictionaryPtr sale = Voucher("2026-01-10", {{"1001", 'D', 12.5}, {"6052", 'C', 12.5}});
  // Item 2 of the entries is the credit line on 6052, the one set to yen.
  DictionaryPtr yen = ObjectAs<Dictionary>(ObjectAs<Vector>(sale->Item("_Entries"))->Item(2));
  yen->SetItem("FCurrencyID", Variant(9));
  yen->SetItem("FAmountFor", Variant(CCur(Variant(250))));
  yen->SetItem("FExchangeRate", Variant(20.0));
  Post(Create(sale));

  const CarryForward carried = Carry(1);
  EXPECT_EQ(carried.profit, CCur(Variant(12.5)));
  const DictionaryPtr line = ObjectAs<Dictionary>(ObjectAs<Vector>(Detail(2)->Item("_Entries"))->Item(1));
  // The carry line keeps currency 9 and the 250 yen, not just the 12.5.
  EXPECT_EQ(line->Item("FCurrencyID"), Variant(9));
  EXPECT_EQ(line->Item("FAmountFor"), Variant(CCur(Variant(250))));
  EXPECT_EQ(Trial(2026, 1), (std::vector<std::string>{"1001 0 12.5 0 12.5", "4103 0 0 12.5 -12.5",
                                                      "6052 0 12.5 12.5 0"}));
  EXPECT_TRUE(Faults().empty());
}

TEST_F(CarryForwardTest, AYearClosesOnceItsProfitIsCarriedAndOpensWithoutIt) {
  // Makes December the current period so that Close is a year-end close.
  Exec("UPDATE t_Profile SET FValue = '12' WHERE FProfileID = 'CurrentPeriod'");
  Post(Sale("2026-12-30", 40));
  Post(Create(Voucher("2026-12-31", {{"1002", 'D', 15}, {"1001", 'C', 15}})));
  // While 6001 still holds its 40 credit, the year's profit is not carried and the close is
  // refused.
  EXPECT_NE(CloseRefusal().find("cannot close 2026: its profit is not carried forward (6001 主营业务收入 40 贷)"),
            std::string::npos);
  Carry(12);
  // After the period carry, the 40 credit sits in 4103 and still blocks the close.
  EXPECT_NE(CloseRefusal().find("(4103 本年利润 40 贷)"), std::string::npos);
  const CarryForward earnings = Carry(12, true);
  EXPECT_EQ(earnings.voucher, "2026/12/记/4");
  EXPECT_EQ(earnings.profit, CCur(Variant(40)));

  const PeriodClose closed = Close();
  EXPECT_TRUE(closed.closed);
  EXPECT_EQ(closed.year, 2027);
  EXPECT_EQ(closed.period, 1);
  // 2027 opens without the profit and loss accounts and without 4103: 1001 has 40 - 15 = 25, and
  // the 40 credit shows on 410415 and its parent 4104.
  EXPECT_EQ(Trial(2027, 1), (std::vector<std::string>{"1001 25 0 0 25", "1002 15 0 0 15", "4104 -40 0 0 -40",
                                                      "410415 -40 0 0 -40"}));
  EXPECT_TRUE(Faults().empty());
}

TEST_F(BooksTest, TheCheckFindsBalancesAndVouchersThatDisagree) {
  const int32_t id = Sale();
  Post(id);
  // The balance row of 1001 is off by 1 while the posted lines do not change.
  Exec("UPDATE t_Balance SET FDebit = FDebit + 1 WHERE FAccountID = (SELECT FAccountID FROM t_Account WHERE FNumber = '1001')");
  // With the store's own foreign key checks off, as damage done behind
  // the library's back would be.
  Exec(std::string(OnServer() ? "SET session_replication_role = replica; " : "PRAGMA foreign_keys = OFF; ") +
       "DELETE FROM t_VoucherEntry WHERE FEntry = 2; "
       "INSERT INTO t_VoucherEntry (FVoucherID, FEntry, FAccountID, FCurrencyID, FDC, FAmount, FAmountFor) "
       "VALUES (777, 1, 1, 1, 1, 1, 1)");
  const std::vector<std::string> faults = Faults();
  auto says = [&](const std::string& text) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(says("voucher 2026/1/记/1 does not balance")) << ::testing::PrintToString(faults);
  EXPECT_TRUE(says("the balance of account 1001 in RMB for 2026/1 differs")) << ::testing::PrintToString(faults);
  EXPECT_TRUE(says("belongs to no voucher")) << ::testing::PrintToString(faults);
}

// The sums come back exactly, past 2^53 ten-thousandths, on either store.
TEST_F(BooksTest, TheCheckFindsAmountsOnSummaryAccountsAndYearsThatDoNotFollowOn) {
  Post(Sale("2026-01-10", 100));
  // Making 1001 a summary account while it still has a line and a balance, moving the current year
  // to 2027, and adding an opening row for 1002 of 500000 ten-thousandths, the 50 the fault
  // reports.
  Exec("UPDATE t_Account SET FDetail = 0 WHERE FNumber = '1001';"
       "UPDATE t_Profile SET FValue = '2027' WHERE FProfileID = 'CurrentYear';"
       "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit, FDebitFor, FCreditFor) "
       "SELECT 2027, 0, FAccountID, 1, 500000, 0, 500000, 0 FROM t_Account WHERE FNumber = '1002'");
  // The faults come back in this exact order.
  EXPECT_EQ(Faults(), (std::vector<std::string>{
                          "voucher 2026/1/记/1 line 1 names account 1001, which has sub-accounts",
                          "account 1001 has sub-accounts but holds a balance for 2026/1",
                          "the opening balances of 2027 do not balance: debits 50, credits 0",
                          "the opening balance of account 1001 in 2027 differs from its closing balance of the year "
                          "before",
                          "the opening balance of account 1002 in 2027 differs from its closing balance of the year "
                          "before",
                          "account 6001 of profit and loss holds a balance at the end of 2026, a closed year: it was "
                          "not carried forward",
                      }));
}

TEST_F(BooksTest, TheTrialBalanceStaysExactPastWhatADoubleHolds) {
  // 10'000'000'000'000'001 ten-thousandths is 1000000000000.0001. That is past 2^53, so a double
  // would lose the last digit, and adding 1 must give .0002.
  Post(Transfer("2026-01-05", "1001", "4001", Currency{10'000'000'000'000'001}));
  Post(Transfer("2026-02-05", "1001", "4001", Currency{1}));
  EXPECT_EQ(Trial(2026, 2), (std::vector<std::string>{"1001 1000000000000.0001 0.0001 0 1000000000000.0002",
                                                       "4001 -1000000000000.0001 0 0.0001 -1000000000000.0002"}));
}

// A new calendar may not move a voucher to another period (deleted ones
// aside) or change a closed period. Ending the months keeps them for the
// other years in use.
TEST_F(BooksTest, ACalendarChangeMovesNoVoucherAndKeepsClosedPeriods) {
  // Vouchers 1 and 3 stay live, and voucher 2, dated 2026-02-10, is deleted.
  Sale("2026-01-20");
  Remove(Sale("2026-02-10"));
  Sale("2027-03-05");
  const std::vector<Date> quarters = {MakeDate(2026, 1, 1), MakeDate(2026, 4, 1), MakeDate(2026, 7, 1),
                                      MakeDate(2026, 10, 1)};
  const struct {
    const char* what;
    const char* current_period;
    std::vector<Date> starts;
    const char* says;
  } cases[] = {
      {"a voucher that would move", "1", {MakeDate(2026, 1, 1), MakeDate(2026, 1, 18), MakeDate(2026, 2, 18)},
       "voucher 2026/1/记/1, dated 2026-01-20, would move from period 1 of 2026 to period 2 (2026-01-18 to "
       "2026-02-17): a new calendar moves no voucher"},
      {"a closed period", "2", quarters,
       "period 1 of 2026 (2026-01-01 to 2026-01-31) is closed (the current period is 2026/2), so it cannot change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(std::string("UPDATE t_Profile SET FValue = '") + c.current_period + "' WHERE FProfileID = 'CurrentPeriod'");
    const std::string before = Dump();
    // Each refusal must leave the whole store unchanged.
    const ErrorInfo refused = ErrorInfoOf([&] { DefinePeriods(2026, c.starts, MakeDate(2026, 12, 31)); });
    EXPECT_EQ(refused.number, err::kInvalidCall);
    EXPECT_EQ(refused.description, c.says);
    EXPECT_EQ(Dump(), before);
  }

  Exec("UPDATE t_Profile SET FValue = '1' WHERE FProfileID = 'CurrentPeriod'");
  // The quarters put 2026-01-20 in period 1, where it already is, so this calendar is accepted.
  DefinePeriods(2026, quarters, MakeDate(2026, 12, 31));
  // The deleted voucher keeps its stored period 2, even though its date now falls in the first
  // quarter.
  EXPECT_EQ(VoucherPeriods(), (std::vector<std::string>{"2026/1", "2026/2", "2027/3"}));
  const std::vector<Period> next = data::PeriodsOfYear(*OpenLedger(), 2027);
  ASSERT_EQ(next.size(), 12u);
  // 2027 keeps its twelve periods, and 2027-03-05 stays in period 3.
  EXPECT_EQ(data::PeriodHolding(*OpenLedger(), MakeDate(2027, 3, 5)).period, 3);
}

TEST_F(BooksTest, APostThatWouldTakeAnAccountTreePastTheLargestAmountIsRefused) {
  const int32_t largest = Transfer("2026-01-05", "1001", "4001", kLargest);
  const int32_t more = Transfer("2026-01-06", "1001", "4001", Currency{12345});
  Post(largest);
  const std::string before = Dump();
  // Once kLargest is posted to 1001, another 1.2345 on the same tree would pass the largest
  // amount.
  const ErrorInfo refused = ErrorInfoOf([&] { Post(more); });
  EXPECT_EQ(refused.number, err::kOverflow);
  EXPECT_EQ(refused.description,
            "voucher 2026/1/记/2 cannot be posted: in 2026, the amounts of 1001 库存现金 and the accounts under it "
            "would add up to more than the largest amount, 922337203685477.5807");
  EXPECT_EQ(Dump(), before);

  Work("UnPost", largest);
  Post(more);
  // With the large voucher unposted, 12345 ten-thousandths posts as 1.2345.
  EXPECT_EQ(Trial(2026, 1), (std::vector<std::string>{"1001 0 1.2345 0 1.2345", "4001 0 0 1.2345 -1.2345"}));
  // The stored amounts stay whole numbers of ten-thousandths.
  EXPECT_EQ(Balances(), (std::vector<std::string>{"2026/1 1001 1.2345 0.0", "2026/1 4001 0.0 1.2345"}));
  EXPECT_TRUE(Faults().empty());
}

TEST_F(BooksTest, AParentsTotalCountsTheAmountsOfEveryAccountUnderIt) {
  Call(Component("QXSGLAccount.AccountUpdate"), "Create",
       {props_, Variant(Record({{"FNumber", Variant("220202")}, {"FName", Variant("应付账款-乙")}}))});
  Post(Transfer("2026-01-05", "1001", "220201", kHalf));
  // Debits and credits count alike, however they net.
  const int32_t back = Transfer("2026-01-06", "220202", "1002", kHalf);
  const ErrorInfo refused = ErrorInfoOf([&] { Post(back); });
  EXPECT_EQ(refused.number, err::kOverflow);
  EXPECT_NE(refused.description.find("the amounts of 2202 应付账款 and the accounts under it"), std::string::npos)
      << refused.description;
  // Another year's amounts are counted apart.
  Post(Transfer("2027-01-06", "220202", "1002", kHalf));
}

TEST_F(BooksTest, AYearEndCloseThatWouldCarryPastTheLargestAmountIsRefused) {
  Exec("UPDATE t_Profile SET FValue = '12' WHERE FProfileID = 'CurrentPeriod'");
  // 10000 ten-thousandths is 1.0000, and after the year-end close it would carry onto the kLargest
  // already in 2027.
  Post(Transfer("2026-12-30", "1001", "4001", Currency{10000}));
  Post(Transfer("2027-01-04", "1001", "4001", kLargest));
  const std::string before = Dump();
  const ErrorInfo refused = ErrorInfoOf([&] { Close(); });
  EXPECT_EQ(refused.number, err::kOverflow);
  // rfind from position 0 returning 0 checks that the description begins with this text.
  EXPECT_EQ(refused.description.rfind("2026 cannot be closed: in 2027, the amounts of 1001 库存现金", 0), 0u)
      << refused.description;
  EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace qxcgl::data
