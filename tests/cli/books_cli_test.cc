// qxcgl users, balances, close and check: the books beyond single vouchers.
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

// The fixture's ledger holds ann, the creator with id 1, and bob. Text output right-aligns IDs
// under the header. User names are unique without regard to case: "BOB" is refused with 0x80045010
// and a blank name with error 5. The final count of 3 shows these failures added no one.
TEST_F(VoucherTest, TheCreatorIsTheFirstUserAndNamesAreUnique) {
  const CliResult list = Run({"users", "list", "--json"});
  ASSERT_EQ(list.status, 0) << list.err;
  const Json users = ParseJson(list.out);
  ASSERT_EQ(users.items.size(), 2u);
  EXPECT_EQ(users[0]["id"].number, 1);
  EXPECT_EQ(users[0]["name"].text, "ann");
  EXPECT_EQ(users[1]["name"].text, "bob");
  EXPECT_EQ(Run({"users", "list"}).out, "ID  Name\n--  ----\n 1  ann\n 2  bob\n");

  const CliResult carol = As("bob", {"users", "add", "carol"});
  ASSERT_EQ(carol.status, 0) << carol.err;
  EXPECT_EQ(carol.out, "Added user carol (id 3)\n");
  ExpectError(Run({"users", "add", "BOB"}), "0x80045010");
  ExpectError(Run({"users", "add", " "}), "5");
  ExpectUsageError(Run({"users", "add"}));
  EXPECT_EQ(ParseJson(Run({"users", "list", "--json"}).out).items.size(), 3u);
}

// Without --user, init takes the login name of the effective user ID as the first user.
TEST_F(VoucherTest, InitWithoutUserMakesTheLoginNameTheFirstUser) {
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  const std::string ledger = sandbox_.Path("mine.qxl");
  ASSERT_EQ(sandbox_.Run({"init", ledger}).status, 0);
  const CliResult r = sandbox_.Run({"--ledger", ledger, "users", "list", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json users = ParseJson(r.out);
  ASSERT_EQ(users.items.size(), 1u);
  EXPECT_EQ(users[0]["name"].text, me->pw_name);
}

// Close refuses with error 5 and names the unposted voucher, and CurrentPeriod stays 1. Once both
// vouchers are posted, the period moves to 2.
TEST_F(VoucherTest, CloseNeedsEveryVoucherOfThePeriodPosted) {
  Enter("05", {"1001 D 100", "4001 C 100"});
  Enter("06", {"1001 D 200", "4001 C 200"});
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);

  const CliResult refused = Run({"close"});
  ExpectError(refused, "5");
  EXPECT_EQ(refused.err, "error 5: period 2026/1 stays open: 1 voucher is not posted: 2026/1/记/2\n");
  EXPECT_EQ(Run({"profile", "get", "GL", "CurrentPeriod"}).out, "1\n");

  ASSERT_EQ(Run({"vouchers", "post", "2"}).status, 0);
  const CliResult closed = Run({"close"});
  ASSERT_EQ(closed.status, 0) << closed.err;
  EXPECT_EQ(closed.out, "Closed the period; the current period is 2026/2\n");
  EXPECT_EQ(Run({"profile", "get", "GL", "CurrentPeriod"}).out, "2\n");

  // January is closed: nothing enters it or leaves it any more.
  ExpectError(Run({"vouchers", "new", "--date", "2026-01-31", "--line", "1001 D 1", "--line", "4001 C 1"}), "");
  // January is closed, so both entering a voucher into it and unposting one from it are refused.
  ExpectError(Run({"vouchers", "unpost", "1"}), "");
  const CliResult feb = Run({"vouchers", "new", "--date", "2026-02-01", "--line", "1001 D 1", "--line", "4001 C 1"});
  ASSERT_EQ(feb.status, 0) << feb.err;
  // Voucher numbers restart at 1 in February while IDs keep counting (id 3).
  EXPECT_EQ(feb.out, "Saved voucher 2026/2/记/1 (id 3)\n");
}

// Starting from period 12, closing moves to 2027/1. The posted balances carry over as the new
// year's opening, so opening equals closing with no new entries: 800.5 for debit and -800.5 for
// credit.
TEST_F(VoucherTest, ClosingTheLastPeriodCarriesBalancesIntoTheNextYear) {
  ASSERT_EQ(Run({"profile", "set", "GL", "CurrentPeriod", "12"}).status, 0);
  const CliResult dec = Run({"vouchers", "new", "--date", "2026-12-30", "--line", "100201 D 800.5",
                             "--line", "4001 C 800.5"});
  ASSERT_EQ(dec.status, 0) << dec.err;
  ASSERT_EQ(Run({"vouchers", "post", "2026/12/记/1"}).status, 0);
  const CliResult closed = Run({"close"});
  ASSERT_EQ(closed.status, 0) << closed.err;
  EXPECT_EQ(closed.out, "Closed the period; the current period is 2027/1\n");

  const CliResult balances = Run({"balances", "--json"});
  ASSERT_EQ(balances.status, 0) << balances.err;
  std::map<std::string, std::pair<std::string, std::string>> opening_closing;
  for (const Json& a : ParseJson(balances.out).items)
    opening_closing[a["number"].text] = {a["opening"].text, a["closing"].text};
  EXPECT_EQ(opening_closing["100201"], std::make_pair(std::string("800.5"), std::string("800.5")));
  EXPECT_EQ(opening_closing["4001"], std::make_pair(std::string("-800.5"), std::string("-800.5")));
}

// Unposted vouchers count for nothing. The JSON form is then empty, but the text form still prints
// its 合计 totals row. After posting, the February opening of 100 comes from January. Year 0 and
// period 0 mean the defaults. Period 13 is error 5, while "x" and -1 are usage errors.
TEST_F(VoucherTest, BalancesCountPostedVouchersOnly) {
  Enter("05", {"1001 D 100", "4001 C 100"});
  const CliResult none = Run({"balances", "--json"});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_TRUE(ParseJson(none.out).items.empty()) << none.out;
  EXPECT_NE(Run({"balances"}).out.find("合计"), std::string::npos);

  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);
  EXPECT_EQ(ParseJson(Run({"balances", "--json"}).out).items.size(), 2u);
  EXPECT_EQ(ParseJson(Run({"balances", "--year", "2026", "--period", "2", "--json"}).out)[0]["opening"].text,
            "100");
  EXPECT_EQ(Run({"balances", "--year", "0", "--period", "0"}).out, Run({"balances"}).out);
  ExpectError(Run({"balances", "--period", "13"}), "5");
  ExpectUsageError(Run({"balances", "--period", "x"}));
  ExpectUsageError(Run({"balances", "--year", "-1"}));
}

// Each account tree may take the largest amount; their totals row cannot
// show more and says so.
TEST_F(VoucherTest, TotalsPastTheLargestAmountAreAnErrorNotAWrappedNumber) {
  // Per the comment above, the 1001 tree holds the largest amount, and 1405 adds 1 to the debit
  // total, so the text totals row reports error 6. JSON output has no totals row and still
  // succeeds.
  Enter("05", {"1001 D 922337203685477.5807", "4001 C 922337203685477.5807"});
  Enter("06", {"1405 D 1", "6001 C 1"});
  ASSERT_EQ(Run({"vouchers", "post", "1", "2"}).status, 0);
  const CliResult r = Run({"balances"});
  ExpectError(r, "6");
  EXPECT_NE(r.err.find("the totals of the trial balance exceed the largest amount"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"balances", "--json"}).status, 0);
}

// Changes the ledger file behind the ledger's back.
void Tamper(const std::string& ledger, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(ledger.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// First every voucher is checked and two are posted, so "check" finds nothing and prints only
// "ok".
TEST_F(VoucherTest, CheckSaysOkOrPrintsEachFault) {
  EnterJanuary();
  ASSERT_EQ(As("bob", {"vouchers", "check", "1", "2", "3", "4"}).status, 0);
  ASSERT_EQ(Run({"vouchers", "post", "1", "2"}).status, 0);
  const CliResult ok = Run({"check"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "ok\n");
  EXPECT_EQ(ok.err, "");

  // One line of a posted voucher changes: the voucher no longer balances and
  // the balances no longer match their lines.
  Tamper(sandbox_.ledger(), "UPDATE t_VoucherEntry SET FAmount = FAmount + 10000 WHERE FEntryID = 1");
  const CliResult faults = Run({"check"});
  EXPECT_EQ(faults.status, 1);
  EXPECT_NE(faults.out, "");
  EXPECT_EQ(faults.out.find("ok\n"), std::string::npos);
  EXPECT_NE(faults.out.find("2026/1/记/1"), std::string::npos) << faults.out;
  const size_t lines = static_cast<size_t>(std::count(faults.out.begin(), faults.out.end(), '\n'));
  EXPECT_EQ(faults.err, "error 5: the ledger has " + std::to_string(lines) + " faults\n");
  EXPECT_GE(lines, 2u) << faults.out;
}

}  // namespace
}  // namespace qxcgl::testing
