// qxcgl vouchers: entering, listing, showing and the workflow from check to
// post, on a small book; refusals; and several writers at once.
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <thread>

#include "cli/cli_process.h"
#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

// The words of the line of text that starts with `start` (after blanks).
std::vector<std::string> WordsOfLine(const std::string& text, const std::string& start) {
  // Splits the text into lines and each line into blank-separated words, which makes padded table
  // columns comparable regardless of their width. Returns the words of the first line whose first
  // word equals start, or an empty vector when no line matches.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> found;
    for (std::string word; words >> word;) found.push_back(word);
    if (!found.empty() && found.front() == start) return found;
  }
  return {};
}

// The number a JSON amount was written as.
std::string Text(const Json& v) { return v.text; }

// After the fixture's January entries, the list must hold four vouchers of group 记 in period 1,
// and voucher 2 is then read back field by field.
TEST_F(VoucherTest, SmallBookFromEntryToTrialBalance) {
  EnterJanuary();

  const Json rows = ListJson();
  ASSERT_EQ(rows.items.size(), 4u);
  // Numbers are compared with i + 1, so the list must come back in number order starting at 1.
  for (size_t i = 0; i < rows.items.size(); ++i) {
    EXPECT_EQ(rows[i]["FNumber"].number, static_cast<double>(i + 1));
    EXPECT_EQ(rows[i]["FGroup"].text, "记");
    EXPECT_EQ(rows[i]["FPeriod"].number, 1);
  }

  const Json purchase = ShowJson("2026/1/记/2");
  EXPECT_EQ(purchase["FDate"].text, "2026-01-08");
  EXPECT_EQ(purchase["FReference"].text, "INV-0108");
  EXPECT_EQ(purchase["FPreparer"].text, "ann");
  EXPECT_EQ(Text(purchase["FDebitTotal"]), "22600");
  const Json& lines = purchase["_Entries"];
  ASSERT_EQ(lines.items.size(), 3u);
  EXPECT_EQ(lines[0]["FAccountNumber"].text, "1405");
  EXPECT_EQ(lines[0]["FExplanation"].text, "购入商品");
  EXPECT_EQ(lines[1]["FAccountName"].text, "进项税额");
  EXPECT_EQ(lines[2]["FDC"].number, 0);
  EXPECT_EQ(lines[2]["_Details"].type, Json::Type::Array);
  // The same voucher by its identifier.
  EXPECT_EQ(Run({"vouchers", "show", std::to_string(static_cast<int>(purchase["FVoucherID"].number)), "--json"}).out,
            Run({"vouchers", "show", "2026/1/记/2", "--json"}).out);
  // Four decimals travel exactly.
  EXPECT_EQ(Text(ShowJson("2026/1/记/4")["_Entries"][0]["FAmount"]), "1234.5678");

  // IDs and keys may be mixed in one call. Each voucher is reported by its key, in the order
  // given. bob checks them because the preparer ann may not check her own vouchers unless the
  // profile allows it.
  const CliResult checked = As("bob", {"vouchers", "check", "1", "2", "3", "2026/1/记/4"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out,
            "Checked voucher 2026/1/记/1\nChecked voucher 2026/1/记/2\nChecked voucher 2026/1/记/3\n"
            "Checked voucher 2026/1/记/4\n");
  const CliResult posted = As("bob", {"vouchers", "post", "1", "2", "3", "4"});
  ASSERT_EQ(posted.status, 0) << posted.err;
  EXPECT_EQ(ShowJson("3")["FChecker"].text, "bob");
  EXPECT_TRUE(ShowJson("3")["FPosted"].boolean);
  EXPECT_NE(Run({"vouchers", "list"}).out.find("checked, posted"), std::string::npos);

  // Debits and credits are summed over level-1 accounts only, since a parent already includes its
  // children (1002 closes the same as 100201). The expected total is 500000 + 22600 + 33900 +
  // 1234.5678 = 557734.5678, the same figure as the 合计 row below.
  const CliResult balances = Run({"balances", "--json"});
  ASSERT_EQ(balances.status, 0) << balances.err;
  const Json accounts = ParseJson(balances.out);
  double debit = 0, credit = 0;
  std::map<std::string, std::string> closing;
  for (const Json& a : accounts.items) {
    closing[a["number"].text] = Text(a["closing"]);
    if (a["level"].number != 1) continue;
    debit += a["debit"].number;
    credit += a["credit"].number;
  }
  EXPECT_DOUBLE_EQ(debit, 500000 + 22600 + 33900 + 1234.5678);
  EXPECT_DOUBLE_EQ(debit, credit);
  // 498765.4322 = 500000 − 1234.5678, so the four-decimal amount reaches the closing balance
  // without rounding.
  EXPECT_EQ(closing["100201"], "498765.4322");
  EXPECT_EQ(closing["1002"], "498765.4322");  // the parent sums its children
  EXPECT_EQ(closing["2202"], "-22600");       // credit balances are negative
  EXPECT_EQ(closing["222101"], "-1300");

  // In the plain table the 合计 row must show zero opening, 平, equal debits and credits, and zero
  // closing. The 2202 row ends in 贷 because it closes as a credit balance of 22600.
  const CliResult table = Run({"balances"});
  ASSERT_EQ(table.status, 0) << table.err;
  // The totals row: nothing opened, debits equal to credits, nothing left.
  EXPECT_EQ(WordsOfLine(table.out, "合计"),
            (std::vector<std::string>{"合计", "0.0000", "平", "557734.5678", "557734.5678", "0.0000", "平"}))
      << table.out;
  EXPECT_EQ(WordsOfLine(table.out, "2202"),
            (std::vector<std::string>{"2202", "应付账款", "0.0000", "平", "22600.0000", "22600.0000", "贷"}))
      << table.out;
}

// The amounts 2600.5 and 22600.5 print with two decimals in the debit or credit column for their
// side. A line without an explanation leaves that column blank, and a Total row sums each column.
TEST_F(VoucherTest, ShowPrintsTheHeaderAndTheLinesWithTotals) {
  Enter("08", {"1405 D 20000 购入商品", "22210101 D 2600.5", "2202 C 22600.5"}, "INV-0108");
  const CliResult r = Run({"vouchers", "show", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Voucher    2026/1/记/1  (ID 1)\n"
            "Date       2026-01-08\n"
            "Status     unchecked\n"
            "Reference  INV-0108\n"
            "Preparer   ann\n"
            "\n"
            "#  Account   Name      Explanation     Debit    Credit\n"
            "-  --------  --------  -----------  --------  --------\n"
            "1  1405      库存商品  购入商品     20000.00\n"
            "2  22210101  进项税额                2600.50\n"
            "3  2202      应付账款                         22600.50\n"
            "                       Total        22600.50  22600.50\n");
}

// The --json output of new must equal show's output exactly. After number 7 is given in group 收,
// the next voucher in that group without --number takes 8.
TEST_F(VoucherTest, NewWithJsonPrintsTheSavedVoucherAsShowDoes) {
  const CliResult r = Run({"vouchers", "new", "--date", "2026-01-05", "--group", "收", "--number", "7", "--ref",
                           "R-1", "--line", "1001 D 10", "--line", "6051 C 10", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Run({"vouchers", "show", "2026/1/收/7", "--json"}).out);
  const Json saved = ParseJson(r.out);
  EXPECT_EQ(saved["FGroup"].text, "收");
  EXPECT_EQ(saved["FNumber"].number, 7);

  const CliResult next = Run({"vouchers", "new", "--date", "2026-01-06", "--group", "收", "--line", "1001 D 1",
                              "--line", "6051 C 1"});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.out, "Saved voucher 2026/1/收/8 (id 2)\n");
}

// status 2 marks a usage error found while reading the command line, and 1 marks a refusal by the
// ledger, as StoresNothing checks with ExpectUsageError or ExpectError.
struct BadVoucher {
  const char* name;
  std::vector<std::string> args;  // after "vouchers new --date 2026-01-05"
  int status;
  std::string error;     // how standard error starts
  std::string mentions;  // what it says further on
  // Lets gtest print a parameter by its case name in failure messages.
  friend void PrintTo(const BadVoucher& c, std::ostream* os) { *os << c.name; }
};

class VoucherRefusalTest : public VoucherTest, public ::testing::WithParamInterface<BadVoucher> {};

// One voucher is stored first, so that number_taken has something to clash with. Whatever the
// refusal, the list must still hold only that voucher afterwards. Only user_not_of_the_ledger runs
// as zed.
TEST_P(VoucherRefusalTest, StoresNothing) {
  const BadVoucher& c = GetParam();
  Enter("02", {"1001 D 1", "4001 C 1"});  // voucher 1, so that numbers can clash
  std::vector<std::string> args = {"vouchers", "new", "--date", "2026-01-05"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const CliResult r = c.name == std::string("user_not_of_the_ledger") ? As("zed", args) : Run(args);
  if (c.status == 2) {
    ExpectUsageError(r);
  } else {
    ExpectError(r, "");
  }
  // rfind(prefix, 0) == 0 tests that standard error starts with the prefix. mentions is searched
  // anywhere in the text, so an empty mentions always matches.
  EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  EXPECT_EQ(ListJson().items.size(), 1u);
}

// Status-2 cases carry the command-line prefix and name the --line number at fault. Status-1 cases
// carry the ledger's error code. The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Vouchers, VoucherRefusalTest,
    ::testing::Values(
        BadVoucher{"unbalanced", {"--line", "1001 D 100", "--line", "4001 C 90"}, 1, "error 0x80045013", "balance"},
        BadVoucher{"account_with_sub_accounts",
                   {"--line", "1001 D 100", "--line", "1002 C 100"},
                   1,
                   "error 0x80045013: line 2",
                   "1002"},
        BadVoucher{"unknown_account", {"--line", "1001 D 1", "--line", "9999 C 1"}, 1, "error 0x80045011", "9999"},
        BadVoucher{"one_line", {"--line", "1001 D 100"}, 1, "error 0x80045013", "two lines"},
        BadVoucher{"zero_amount", {"--line", "1001 D 0", "--line", "4001 C 0"}, 1, "error 0x80045013", "line 1"},
        BadVoucher{"number_taken",
                   {"--number", "1", "--line", "1001 D 1", "--line", "4001 C 1"},
                   1,
                   "error 0x80045010",
                   "2026/1/记/1"},
        BadVoucher{"unknown_group", {"--group", "废", "--line", "1001 D 1", "--line", "4001 C 1"}, 1, "error", "废"},
        BadVoucher{"user_not_of_the_ledger", {"--line", "1001 D 1", "--line", "4001 C 1"}, 1, "error", "zed"},
        BadVoucher{"bad_side", {"--line", "1001 D 1", "--line", "4001 X 1"}, 2, "qxcgl: --line 2: the side", "'X'"},
        BadVoucher{"fifth_decimal", {"--line", "1001 D 1.00001", "--line", "4001 C 1"}, 2, "qxcgl: --line 1", "4"},
        BadVoucher{"thousands_separator", {"--line", "1001 D 1,000", "--line", "4001 C 1000"}, 2, "qxcgl: --line 1",
                   "'1,000'"},
        BadVoucher{"no_amount", {"--line", "1001 D", "--line", "4001 C 1"}, 2, "qxcgl: --line 1", "ACCOUNT"},
        BadVoucher{"no_lines", {}, 2, "qxcgl: give --line or --template", ""},
        BadVoucher{"number_zero", {"--number", "0", "--line", "1001 D 1", "--line", "4001 C 1"}, 2, "qxcgl: --number",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Both a missing --date and a date that does not exist, such as February 30, are usage errors
// rather than ledger refusals.
TEST_F(VoucherTest, NewNeedsADay) {
  ExpectUsageError(Run({"vouchers", "new", "--line", "1001 D 1", "--line", "4001 C 1"}));
  ExpectUsageError(Run({"vouchers", "new", "--date", "2026-02-30", "--line", "1001 D 1", "--line", "4001 C 1"}));
}

TEST_F(VoucherTest, WorkflowFollowsTheLedgersRules) {
  Enter("05", {"1001 D 100", "4001 C 100"});
  Enter("06", {"1001 D 200", "4001 C 200"});

  // The preparer may not check her own voucher; another user may.
  const CliResult self = Run({"vouchers", "check", "1"});
  // The refusal names the voucher by key, and the voucher stays unchecked.
  ExpectError(self, "0x80045013");
  EXPECT_NE(self.err.find("2026/1/记/1"), std::string::npos) << self.err;
  EXPECT_FALSE(ShowJson("1")["FChecked"].boolean);
  ASSERT_EQ(As("bob", {"vouchers", "check", "1"}).status, 0);

  // Approval needs a check; a second one is refused rather than passed over.
  const CliResult unchecked = As("bob", {"vouchers", "approve", "2"});
  // Approving an unchecked voucher fails with the exact message shown. Approving voucher 1 a
  // second time also fails instead of passing silently.
  ExpectError(unchecked, "5");
  EXPECT_EQ(unchecked.err, "error 5: voucher 2026/1/记/2: it is not checked\n");
  ASSERT_EQ(As("bob", {"vouchers", "approve", "1"}).status, 0);
  EXPECT_EQ(ShowJson("1")["FApprover"].text, "bob");
  ExpectError(As("bob", {"vouchers", "approve", "1"}), "5");
  ASSERT_EQ(As("bob", {"vouchers", "unapprove", "1"}).status, 0);
  // After unapprove, FApproveID reads -1.
  EXPECT_EQ(ShowJson("1")["FApproveID"].number, -1);

  // Cashing signs and unsigns.
  ASSERT_EQ(As("bob", {"vouchers", "cash", "1"}).status, 0);
  EXPECT_EQ(ShowJson("1")["FCashier"].text, "bob");
  ASSERT_EQ(As("bob", {"vouchers", "uncash", "1"}).status, 0);

  // A checked or posted voucher can be neither changed nor removed.
  ExpectError(Run({"vouchers", "rm", "1"}), "");
  // Voucher 1 is checked, and here ann, its preparer, posts it.
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);
  const CliResult posted = Run({"vouchers", "rm", "1"});
  ExpectError(posted, "0x80045013");
  EXPECT_NE(posted.err.find("posted"), std::string::npos) << posted.err;
  ExpectError(As("bob", {"vouchers", "uncheck", "1"}), "");  // unpost first
  // Unposting comes first; after that, only bob, the checker, may withdraw the check.
  ASSERT_EQ(Run({"vouchers", "unpost", "1"}).status, 0);

  // Only the checker withdraws a check.
  ExpectError(Run({"vouchers", "uncheck", "1"}), "");
  const CliResult uncheck = As("bob", {"vouchers", "uncheck", "1"});
  ASSERT_EQ(uncheck.status, 0) << uncheck.err;
  EXPECT_EQ(uncheck.out, "Unchecked voucher 2026/1/记/1\n");

  const CliResult removed = Run({"vouchers", "rm", "2026/1/记/1"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Removed voucher 2026/1/记/1\n");
  // rm keeps the voucher as deleted: the plain list drops it, and --deleted lists both vouchers
  // with the word "deleted".
  EXPECT_EQ(ListJson().items.size(), 1u);
  const Json all = ListJson({"--deleted"});
  ASSERT_EQ(all.items.size(), 2u);
  EXPECT_NE(Run({"vouchers", "list", "--deleted"}).out.find("deleted"), std::string::npos);
  // A removed voucher's number stays used.
  Enter("07", {"1001 D 1", "4001 C 1"});
  // Voucher 1 was removed and voucher 2 is live, yet the new voucher takes 3, so a deleted number
  // is never reused.
  EXPECT_EQ(ListJson().items.back()["FNumber"].number, 3);
}

// With CheckBeforePost set to 1, posting unchecked voucher 1 is refused. Once bob checks it, the
// same post succeeds.
TEST_F(VoucherTest, PostingUncheckedVouchersCanBeForbidden) {
  Enter("05", {"1001 D 100", "4001 C 100"});
  ASSERT_EQ(Run({"profile", "set", "GL", "CheckBeforePost", "1"}).status, 0);
  ExpectError(Run({"vouchers", "post", "1"}), "0x80045013");
  ASSERT_EQ(As("bob", {"vouchers", "check", "1"}).status, 0);
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);
}

// With AllowSelfCheck set to 1, ann checks her own voucher and is recorded as its checker.
TEST_F(VoucherTest, SelfCheckIsAllowedWhenTheProfileSaysSo) {
  Enter("05", {"1001 D 100", "4001 C 100"});
  ASSERT_EQ(Run({"profile", "set", "GL", "AllowSelfCheck", "1"}).status, 0);
  ASSERT_EQ(Run({"vouchers", "check", "1"}).status, 0);
  EXPECT_EQ(ShowJson("1")["FChecker"].text, "ann");
}

// Voucher 1 is checked and reported, voucher 99 fails, and voucher 2 is never tried. The exit
// status is 1, but the check on voucher 1 is kept.
TEST_F(VoucherTest, AStepOverSeveralVouchersStopsAtTheFirstFailure) {
  Enter("05", {"1001 D 100", "4001 C 100"});
  Enter("06", {"1001 D 200", "4001 C 200"});
  const CliResult r = As("bob", {"vouchers", "check", "1", "99", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Checked voucher 2026/1/记/1\n");
  EXPECT_EQ(r.err, "error 5: voucher 99: no voucher with ID 99\n");
  EXPECT_TRUE(ShowJson("1")["FChecked"].boolean);
  EXPECT_FALSE(ShowJson("2")["FChecked"].boolean);

  // A key for which no voucher exists is a ledger error 5. A three-part key, or post with no
  // voucher named, is a usage error.
  ExpectError(Run({"vouchers", "show", "2026/1/收/1"}), "5");
  ExpectUsageError(Run({"vouchers", "check", "2026/1/记"}));
  ExpectUsageError(Run({"vouchers", "post"}));
}

TEST_F(VoucherTest, ListNarrowsByYearPeriodAndFilter) {
  Enter("05", {"1001 D 100", "4001 C 100"}, "A-1");
  Enter("06", {"1001 D 200", "4001 C 200"}, "B-1");
  const CliResult feb = Run({"vouchers", "new", "--date", "2026-02-01", "--line", "1001 D 1", "--line", "4001 C 1"});
  ASSERT_EQ(feb.status, 0) << feb.err;
  EXPECT_EQ(ListJson().items.size(), 3u);
  // Of the three vouchers, the February one alone is in period 2, and the two January ones are in
  // 2026/1.
  EXPECT_EQ(ListJson({"--period", "2"}).items.size(), 1u);
  EXPECT_EQ(ListJson({"--year", "2026", "--period", "1"}).items.size(), 2u);
  EXPECT_EQ(ListJson({"--year", "2025"}).items.size(), 0u);
  // 0 is the current year or period (2026/1), as in balances.
  EXPECT_EQ(ListJson({"--period", "0"}).items.size(), 2u);
  EXPECT_EQ(ListJson({"--year", "0"}).items.size(), 3u);
  // export reads --year 0 and --period 0 as the current period too, giving the two January
  // vouchers.
  const CliResult exported = Run({"vouchers", "export", "--year", "0", "--period", "0", "--json"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(ParseJson(exported.out).items.size(), 2u);
  // --filter takes a condition on voucher fields; a LIKE pattern on the reference keeps only B-1.
  const Json b = ListJson({"--filter", "FReference LIKE 'B%'", "--period", "1"});
  ASSERT_EQ(b.items.size(), 1u);
  EXPECT_EQ(b[0]["FReference"].text, "B-1");
  EXPECT_EQ(ListJson({"--sort", "FDate DESC"})[0]["FPeriod"].number, 2);
  // An unterminated quote in the filter is a ledger error, while a non-numeric year and a negative
  // period are usage errors.
  ExpectError(Run({"vouchers", "list", "--filter", "FReference = 'x"}), "");
  ExpectUsageError(Run({"vouchers", "list", "--year", "twenty"}));
  ExpectUsageError(Run({"vouchers", "list", "--period", "-1"}));
}

// A quoted date compared with a date column selects by date, in lists and
// exports alike; a text that is no date is refused naming its place.
TEST_F(VoucherTest, QuotedDatesInAFilterAreDates) {
  Enter("05", {"1001 D 100", "4001 C 100"}, "A-1");
  Enter("15", {"1001 D 200", "4001 C 200"}, "B-1");
  const Json later = ListJson({"--filter", "FDate > '2026-01-10'"});
  ASSERT_EQ(later.items.size(), 1u);
  EXPECT_EQ(later[0]["FReference"].text, "B-1");
  // An IN list may mix a plain date and a date with a time; both January vouchers match.
  EXPECT_EQ(ListJson({"--filter", "FDate IN ('2026-01-05', '2026-01-15 00:00')"}).items.size(), 2u);
  // A bound of 23:59:59 on the 5th includes the voucher of that day and excludes the one of the
  // 15th.
  const CliResult exported = Run({"vouchers", "export", "--filter", "FDate <= '2026-01-05 23:59:59'"});
  EXPECT_NE(exported.out.find("A-1"), std::string::npos) << exported.out;
  EXPECT_EQ(exported.out.find("B-1"), std::string::npos) << exported.out;
  const CliResult refused = Run({"vouchers", "list", "--filter", "FDate > 'January'"});
  ExpectError(refused, "5");
  EXPECT_NE(refused.err.find("expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' at 9"), std::string::npos)
      << refused.err;
}

// A line on an account that keeps quantities names its unit, quantity and
// price on the command line; a template made from it makes vouchers too.
TEST_F(VoucherTest, LinesWithQuantitiesAreEnteredAndMakeTemplates) {
  // 1405 is made to keep quantities with unit group 1. The line's "10*pcs@12" then stores unit ID
  // 1, quantity 10 and price 12.
  ASSERT_EQ(Run({"accounts", "set", "1405", "Quantities=True", "UnitGroupID=1"}).status, 0);
  Enter("06", {"1405 D 120 进货 10*pcs@12", "2202 C 120"});
  const Json line = ShowJson("2026/1/记/1")["_Entries"][0];
  EXPECT_EQ(line["FExplanation"].text, "进货");
  EXPECT_EQ(line["FMeasureUnitID"].number, 1);
  EXPECT_EQ(line["FQuantity"].number, 10);
  EXPECT_EQ(line["FUnitPrice"].number, 12);

  const std::string before = Run({"vouchers", "list", "--json"}).out;
  // Three lines are refused: one with no quantity, one with unknown unit XX (error 5) and one with
  // unit KG. The list JSON is compared before and after to show that none was stored.
  for (const auto& [given, error] : {std::pair{"1405 D 120 进货", "0x80045013"}, {"1405 D 120 1*XX", "5"},
                                     {"1405 D 120 1*KG", "0x80045013"}}) {
    SCOPED_TRACE(given);
    ExpectError(Run({"vouchers", "new", "--date", "2026-01-07", "--line", given, "--line", "2202 C 120"}), error);
  }
  EXPECT_EQ(Run({"vouchers", "list", "--json"}).out, before);

  // A template saved with amounts makes an identical voucher from a date alone. With --no-amounts,
  // each line's amount comes from --amount LINE=AMOUNT, and the unit and price carry over while
  // the quantity reads 0.
  ASSERT_EQ(Run({"templates", "save", "进货", "--from", "2026/1/记/1"}).status, 0);
  ASSERT_EQ(Run({"templates", "save", "进货2", "--from", "2026/1/记/1", "--no-amounts"}).status, 0);
  ASSERT_EQ(Run({"vouchers", "new", "--template", "进货", "--date", "2026-01-20"}).status, 0);
  const CliResult open =
      Run({"vouchers", "new", "--template", "进货2", "--date", "2026-01-21", "--amount", "1=60", "--amount", "2=60"});
  ASSERT_EQ(open.status, 0) << open.err;
  const Json same = ShowJson("2026/1/记/2")["_Entries"][0];
  EXPECT_EQ(same["FMeasureUnitID"].number, 1);
  EXPECT_EQ(same["FQuantity"].number, 10);
  const Json priced = ShowJson("2026/1/记/3")["_Entries"][0];
  EXPECT_EQ(priced["FMeasureUnitID"].number, 1);
  EXPECT_EQ(priced["FQuantity"].number, 0);
  EXPECT_EQ(priced["FUnitPrice"].number, 12);
}

// Four processes enter ten vouchers each into the same period at once:
// every voucher is stored, and the numbers run 1 to 40 without a gap or a
// repeat.
TEST_F(VoucherTest, AForeignLineGivesItsCurrencyAmountAndRate) {
  // USD 100 at rate 7.2 makes the 720 RMB debit. FAmountFor keeps its written text "100".
  Enter("09", {"100203 D 720 收美元 USD:100@7.2", "4001 C 720"});
  const Json line = ShowJson("2026/1/记/1")["_Entries"][0];
  EXPECT_EQ(line["FCurrencyNumber"].text, "USD");
  EXPECT_EQ(line["FAmountFor"].text, "100");
  EXPECT_EQ(line["FExchangeRate"].number, 7.2);
  // 100203 keeps USD only, so a line without a foreign amount is refused with a message naming the
  // account and both currencies.
  const CliResult plain = Run({"vouchers", "new", "--date", "2026-01-09", "--line", "100203 D 720", "--line",
                               "4001 C 720"});
  ExpectError(plain, "0x80045013");
  EXPECT_NE(plain.err.find("account 100203 中国银行美元户 keeps its amounts in USD only, not in RMB"),
            std::string::npos)
      << plain.err;
}

// Account 1001 is named by one posted voucher line and one balance row. Adding its first
// sub-account with --no-take-over is refused and says what would move. Without that option, both
// move to 100101.
TEST_F(VoucherTest, TheFirstSubAccountOfAnAccountInUseTakesItsLinesOver) {
  Enter("10", {"1001 D 100", "4001 C 100"});
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);
  const CliResult refused = Run({"accounts", "add", "100101", "零钱", "--no-take-over"});
  ExpectError(refused, "5");
  EXPECT_NE(refused.err.find("account 1001 is named by 1 voucher line, 1 balance row; its first sub-account would "
                             "take them over"),
            std::string::npos)
      << refused.err;
  const CliResult added = Run({"accounts", "add", "100101", "零钱"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("Moved from 1001 to 100101: 1 voucher line, 1 balance row\n"), std::string::npos)
      << added.out;
  EXPECT_EQ(ShowJson("2026/1/记/1")["_Entries"][0]["FAccountNumber"].text, "100101");
  ExpectSound();
}

// Four threads each start ten CLI processes one after another. ann and bob alternate by writer,
// and each amount w*100 + i + 1 differs from all others. Each thread appends its children's output
// to its own files so that a failure can show its standard error.
TEST_F(VoucherTest, ConcurrentWritersGetDistinctNumbers) {
  constexpr int kWriters = 4;
  constexpr int kEach = 10;
  std::map<std::string, std::string> env = sandbox_.env();
  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      const std::string writer = Numbered("writer", w);
      const std::string out = sandbox_.Path(writer + ".out");
      const std::string err = sandbox_.Path(writer + ".err");
      // O_APPEND makes each of the ten processes add to the file rather than overwrite it.
      // O_CLOEXEC closes the descriptor on exec in any child started by another thread.
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      for (int i = 0; i < kEach; ++i) {
        const pid_t pid = StartCli({"--user", w % 2 == 0 ? "ann" : "bob", "vouchers", "new", "--date", "2026-01-10",
                                    "--ref", Numbered("w", w), "--line", Numbered("1001 D ", w * 100 + i + 1),
                                    "--line", Numbered("4001 C ", w * 100 + i + 1)},
                                   env, out_fd, err_fd);
        // A nonzero exit counts as a failure, and the loop carries on so that every attempt is
        // counted.
        if (WaitForExit(pid) != 0) ++failures[w];
      }
      ::close(out_fd);
      ::close(err_fd);
    });
  }
  for (std::thread& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w)
    EXPECT_EQ(failures[w], 0) << sandbox_.ReadFile("writer" + std::to_string(w) + ".err");

  const Json rows = ListJson();
  ASSERT_EQ(rows.items.size(), static_cast<size_t>(kWriters * kEach));
  std::set<int> numbers;
  std::map<std::string, int> per_writer;
  for (const Json& row : rows.items) {
    numbers.insert(static_cast<int>(row["FNumber"].number));
    ++per_writer[row["FReference"].text];
  }
  // Forty rows with 40 distinct numbers, smallest 1 and largest 40, can only be exactly 1 to 40.
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kWriters * kEach));
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), kWriters * kEach);
  // Each writer's reference must appear on all ten of its vouchers, so no voucher was lost or
  // attributed to another writer.
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(per_writer[Numbered("w", w)], kEach);
  EXPECT_EQ(Run({"check"}).out, "ok\n");
}

// In the usage, --line shows in brackets with "...", as optional and repeatable, since --template
// can stand in for it.
TEST_F(VoucherTest, NewShowsItsRepeatableOptionsInTheUsage) {
  const std::string usage = Run({"vouchers", "new", "--help"}).out;
  EXPECT_NE(usage.find(" [--line \"ACCOUNT D|C AMOUNT [TEXT]\" ...] [--template NAME] [--amount LINE=AMOUNT ...]"),
            std::string::npos)
      << usage;
}

}  // namespace
}  // namespace qxcgl::testing
