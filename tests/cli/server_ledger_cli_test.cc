// The command on a ledger on the test run's PostgreSQL server, named by its
// postgresql:// address: made, written, checked and copied offline as a
// file is; bad addresses and logins are clear errors that never show the
// password.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_fixture.h"
#include "support/pg_test_server.h"

namespace qxcgl::testing {
namespace {

// Not built on CliTest. Every run goes to a scratch database on the test server, and the test is
// skipped when no server can be had.
class ServerLedgerCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!scratch_.Create("qxcgl_cli_")) GTEST_SKIP() << kNoPgServer;
    const store::PgLocation& server = scratch_.location();
    // With no password configured this is empty; it goes to the command only through PGPASSWORD,
    // never inside the address.
    password_ = server.password.value_or("");
    address_ = LedgerUri(server, server.user);
    sandbox_.env()["PGPASSWORD"] = password_;
    // QXCGL_LEDGER names the default ledger, so commands without --ledger use the server database.
    sandbox_.env()["QXCGL_LEDGER"] = address_;
  }

  CliResult Run(const std::vector<std::string>& args) const { return sandbox_.Run(args); }

  ScratchPgDatabase scratch_;
  CliSandbox sandbox_;
  std::string password_;
  std::string address_;
};

TEST_F(ServerLedgerCliTest, ALedgerOnTheServerWorksAsAFileDoes) {
  const CliResult init = Run({"init", address_, "--sample", "--year", "2026"});
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_EQ(init.out, "Created ledger " + address_ + " with the sample chart\n");
  // A second init on an address that already holds a ledger is refused with error 5.
  ExpectError(Run({"init", address_}), "5");

  ASSERT_EQ(Run({"profile", "set", "GL", "AllowSelfCheck", "1"}).status, 0);
  const CliResult saved = Run({"vouchers", "new", "--date", "2026-01-05", "--line", "1001 D 50 备用金", "--line",
                               "100201 C 50 备用金"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  // The first voucher of January 2026 is shown as 2026/1/记/1.
  EXPECT_NE(saved.out.find("2026/1/记/1"), std::string::npos) << saved.out;
  // Checks the voucher and then posts it, each step in its own run.
  for (const char* step : {"check", "post"}) ASSERT_EQ(Run({"vouchers", step, "1"}).status, 0) << step;
  EXPECT_EQ(Run({"check"}).out, "ok\n");

  // Sync fills the local copy before offline mode is turned on; the listing then comes from the
  // copy and still shows both states.
  ASSERT_EQ(Run({"offline", "sync"}).status, 0);
  ASSERT_EQ(Run({"offline", "on"}).status, 0);
  const CliResult offline = Run({"vouchers", "list"});
  EXPECT_EQ(offline.status, 0) << offline.err;
  EXPECT_NE(offline.out.find("checked, posted"), std::string::npos) << offline.out;
}

TEST_F(ServerLedgerCliTest, BadAddressesAndLoginsAreClearErrorsWithoutThePassword) {
  ASSERT_EQ(Run({"init", address_}).status, 0);
  const store::PgLocation& server = scratch_.location();
  // host:port, used to build addresses that differ from the good one in a single part.
  const std::string host = server.host + ":" + std::to_string(server.port);
  struct Case {
    const char* name;
    std::string ledger;
    std::string password;
    std::string says;
  };
  // Each case changes one thing: the password, a password placed in the address, a database name
  // with _missing added, the postgres database that is no ledger, or port 1 where nothing listens.
  const Case cases[] = {
      {"wrong password", address_, "not-" + password_, "password authentication failed"},
      {"password in the address", "postgresql://" + server.user + ":" + password_ + "@" + host + "/x", password_,
       "must not carry a password"},
      {"no such database", LedgerUri(server, server.user) + "_missing", password_, "does not exist"},
      {"not a ledger", "postgresql://" + server.user + "@" + host + "/postgres", password_, "not a ledger"},
      {"unreachable server", "postgresql://" + server.user + "@127.0.0.1:1/x", password_, "cannot connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.env()["PGPASSWORD"] = c.password;
    const CliResult r = Run({"--ledger", c.ledger, "accounts", "list"});
    ExpectError(r, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The real password must appear in no message, even in the case whose address carried it.
    EXPECT_EQ(r.err.find(password_), std::string::npos) << r.err;
  }
}

// The server's sums of amounts read exactly past what a double holds, and
// a post past the largest amount is refused as on a file.
TEST_F(ServerLedgerCliTest, LargeAmountsStayExact) {
  ASSERT_EQ(Run({"init", address_, "--sample", "--year", "2026"}).status, 0);
  ASSERT_EQ(Run({"profile", "set", "GL", "AllowSelfCheck", "1"}).status, 0);
  // Each voucher debits 1001 and credits 4001 with the same amount, so it balances.
  const auto enter = [&](const std::string& amount) {
    return Run({"vouchers", "new", "--date", "2026-01-05", "--line", "1001 D " + amount, "--line", "4001 C " + amount});
  };
  // 1000000000000.0001 has 17 significant digits, more than a double holds exactly.
  ASSERT_EQ(enter("1000000000000.0001").status, 0);
  // 922337203685477.5807 is 9223372036854775807, the largest signed 64-bit integer, counted in
  // ten-thousandths.
  ASSERT_EQ(enter("922337203685477.5807").status, 0);
  ASSERT_EQ(Run({"vouchers", "check", "1", "2"}).status, 0);
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);
  const CliResult balances = Run({"balances", "--json"});
  ASSERT_EQ(balances.status, 0) << balances.err;
  // The closing balance comes back as exact text; read through a double, the last digit would be
  // lost.
  EXPECT_EQ(ParseJson(balances.out)[0]["closing"].text, "1000000000000.0001");

  // Posting voucher 2 on top of voucher 1 would push the balance past the largest amount, so it is
  // refused with error 6 and check still reports ok.
  const CliResult refused = Run({"vouchers", "post", "2"});
  ExpectError(refused, "6");
  EXPECT_NE(refused.err.find("voucher 2026/1/记/2 cannot be posted"), std::string::npos) << refused.err;
  EXPECT_EQ(Run({"check"}).out, "ok\n");
}

}  // namespace
}  // namespace qxcgl::testing
