// qxcgl ledgers: multi-column ledger layouts and the report each lays out,
// checked against the trial balance of the same books.
#include <map>

#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

// Adds helpers that enter and post expenses, read the 费用 report, and read account 6602 from the
// trial balance for comparison.
class MultiLedgersTest : public VoucherTest {
 protected:
  // Expenses under 6602 over two months, posted: office supplies and
  // travel in January, a refund of travel and salaries in February.
  void EnterExpenses() {
    // January's debits to 6602 total 300 + 1200 + 80.5 = 1580.5, which becomes February's opening.
    // February adds 5000 in debits and 200 in credits, so the year's debits reach 6580.5 and
    // column 660201 holds 300 + 80.5 = 380.5.
    Enter("05", {"660201 D 300 文具", "660202 D 1200 出差", "1001 C 1500"});
    Enter("20", {"660201 D 80.5 纸", "100201 C 80.5"});
    EnterOn("2026-02-03", {"1001 D 200 退差旅费", "660202 C 200"});
    EnterOn("2026-02-28", {"660203 D 5000 工资", "221101 C 5000"});
    // Vouchers 1 to 4 are posted in a single command as bob.
    const CliResult posted = As("bob", {"vouchers", "post", "1", "2", "3", "4"});
    ASSERT_EQ(posted.status, 0) << posted.err;
  }
  // Takes a full date rather than a day so that vouchers can fall in February; each line becomes a
  // --line option pair.
  void EnterOn(const std::string& date, const std::vector<std::string>& lines) {
    std::vector<std::string> args = {"vouchers", "new", "--date", date};
    for (const std::string& line : lines) args.insert(args.end(), {"--line", line});
    const CliResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
  // returns a value; a failed run still has its output parsed.
  Json Report(const std::string& period) {
    const CliResult r = Run({"ledgers", "report", "费用", "--period", period, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
  }
  // The trial balance's figures of account 6602 in a period.
  std::map<std::string, std::string> Balance(const std::string& period) {
    const CliResult r = Run({"balances", "--period", period, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Returns an empty map when 6602 is not listed, so the at() calls in the test throw.
    for (const Json& account : ParseJson(r.out).items) {
      if (account["number"].text != "6602") continue;
      return {{"opening", account["opening"].text},
              {"debit", account["debit"].text},
              {"credit", account["credit"].text},
              {"closing", account["closing"].text}};
    }
    return {};
  }
};

TEST_F(MultiLedgersTest, TheReportSpreadsLinesIntoColumnsAndAgreesWithTheBalances) {
  EnterExpenses();
  const CliResult added = Run({"ledgers", "add", "费用", "6602"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "Saved multi-column ledger 费用 of account 6602 (3 columns)\n");

  for (const char* period : {"1", "2"}) {
    SCOPED_TRACE(period);
    const Json report = Report(period);
    const std::map<std::string, std::string> balance = Balance(period);
    // The report's opening, period totals and closing must match the trial balance's text for 6602
    // exactly.
    EXPECT_EQ(report["opening"].text, balance.at("opening"));
    EXPECT_EQ(report["period_total"]["debit"].text, balance.at("debit"));
    EXPECT_EQ(report["period_total"]["credit"].text, balance.at("credit"));
    EXPECT_EQ(report["closing"].text, balance.at("closing"));
    // Debit columns: they add up to the debits.
    double columns = 0;
    // The columns take the debit side of 6602, so in this data their totals must sum to the
    // period's debits.
    for (const Json& amount : report["period_total"]["columns"].items) columns += amount.number;
    EXPECT_DOUBLE_EQ(columns, report["period_total"]["debit"].number);
    // Each line's balance follows from the one before.
    double running = report["opening"].number;
    for (const Json& line : report["lines"].items) {
      running += line["debit"].number - line["credit"].number;
      EXPECT_DOUBLE_EQ(line["balance"].number, running);
    }
  }
  const Json february = Report("2");
  ASSERT_EQ(february["lines"].items.size(), 2u);
  // February's first line is its voucher 1, the travel refund. On the second line, the salary
  // amount 5000 falls in the third column, 660203.
  EXPECT_EQ(february["lines"][0]["voucher"].text, "记-1");
  EXPECT_EQ(february["lines"][0]["explanation"].text, "退差旅费");
  EXPECT_EQ(february["lines"][1]["columns"][2].text, "5000");
  EXPECT_EQ(february["opening"].text, "1580.5");
  EXPECT_EQ(february["year_total"]["debit"].text, "6580.5");
  EXPECT_EQ(february["year_total"]["columns"][0].text, "380.5");

  const CliResult text = Run({"ledgers", "report", "费用", "--period", "1"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("办公费 (借)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("本年累计"), std::string::npos);
}

TEST_F(MultiLedgersTest, LayoutsAreListedShownAndRemoved) {
  // Gives the columns explicitly and asks for a USD sub-column, which shows up under _SubColumns.
  ASSERT_EQ(Run({"ledgers", "add", "税", "2221", "--columns", "22210101,22210102", "--currency", "USD"}).status, 0);
  const Json layout = ParseJson(Run({"ledgers", "show", "税", "--json"}).out);
  EXPECT_EQ(layout["FAccountName"].text, "应交税费");
  ASSERT_EQ(layout["_Columns"].items.size(), 2u);
  // 2221 keeps a credit balance: its columns take the credit side.
  EXPECT_EQ(layout["_Columns"][1]["FAccountNumber"].text, "22210102");
  EXPECT_EQ(layout["_Columns"][1]["FDC"].number, 0);
  EXPECT_EQ(layout["_SubColumns"][0]["FCurrencyNumber"].text, "USD");
  EXPECT_NE(Run({"ledgers", "list"}).out.find("应交税费"), std::string::npos);

  const std::string before = Run({"ledgers", "list"}).out;
  // Each rejected command is traced by its name, and the list of layouts is compared after the
  // loop to show that none of them saved anything.
  const BadCommand bad[] = {
      {"a column outside", {"ledgers", "add", "坏", "6602", "--columns", "660201,1001"}, 1,
       "error 0x80045013: column 2 of the multi-column ledger 坏: account 1001 does not lie under"},
      {"an account without sub-accounts", {"ledgers", "add", "坏", "1001"}, 1,
       "error 5: account 1001 has no sub-accounts"},
      {"a name in use", {"ledgers", "add", "税", "6602"}, 1, "error 0x80045010"},
      {"an unknown currency", {"ledgers", "add", "坏", "6602", "--currency", "XYZ"}, 1, "error 5"},
      {"a side that is none", {"ledgers", "add", "坏", "6602", "--side", "X"}, 2, ""},
      {"a report of no layout", {"ledgers", "report", "无"}, 1, "error 5: there is no multi-column ledger named 无"},
      {"a period the calendar lacks", {"ledgers", "report", "税", "--period", "13"}, 1, "error 5"},
  };
  for (const BadCommand& c : bad) {
    SCOPED_TRACE(c.name);
    ExpectFailure(Run(c.args), c);
  }
  EXPECT_EQ(Run({"ledgers", "list"}).out, before);
  // A layout keeps the accounts it names.
  ExpectFailure(Run({"accounts", "rm", "22210102"}),
                {"in use", {}, 1, "error 0x80045011: account 22210102 is used by multi-column ledger 税"});
  // Once the layout is removed, showing it fails with error 5.
  ASSERT_EQ(Run({"ledgers", "rm", "税"}).status, 0);
  ExpectFailure(Run({"ledgers", "show", "税"}), {"gone", {}, 1, "error 5: there is no multi-column ledger named 税"});
}

}  // namespace
}  // namespace qxcgl::testing
