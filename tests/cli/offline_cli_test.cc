// The ledger's integrity through the command while working offline: reads
// come from the local copy, writes go to the ledger, and a write based on a
// copy older than the ledger is refused rather than lost or misapplied.
#include "cli/cli_fixture.h"

namespace qxcgl::testing {
namespace {

class CliOfflineTest : public CliTest {
 protected:
  void GoOffline() {
    ASSERT_EQ(Run({"offline", "sync"}).status, 0);
    ASSERT_EQ(Run({"offline", "on"}).status, 0);
  }
  void GoOnline() { ASSERT_EQ(Run({"offline", "off"}).status, 0); }
};

TEST_F(CliOfflineTest, AccountNewerThanTheCopyIsNotChanged) {
  ASSERT_EQ(Run({"accounts", "add", "1997", "x"}).status, 0);
  GoOffline();
  ASSERT_EQ(Run({"accounts", "rm", "1997"}).status, 0);
  ASSERT_EQ(Run({"accounts", "add", "1996", "x"}).status, 0);

  const CliResult set = Run({"accounts", "set", "1996", "DC=1"});
  ExpectError(set, "5");
  EXPECT_NE(set.err.find("older than the ledger"), std::string::npos) << set.err;

  GoOnline();
  const Json account = ShowJson("1996");
  EXPECT_EQ(account["FName"].text, "x");
  EXPECT_EQ(account["FDC"].number, 0);
  ExpectError(Run({"accounts", "show", "1997"}), "5");
}

TEST_F(CliOfflineTest, SecondChangeFromAnOldCopyAsksForASync) {
  GoOffline();
  ASSERT_EQ(Run({"accounts", "set", "1001", "Name=甲"}).status, 0);
  const CliResult second = Run({"accounts", "set", "1001", "Name=乙"});
  ExpectError(second, "0x80045014");
  EXPECT_NE(second.err.find("synchronize"), std::string::npos) << second.err;

  // After a sync the copy is current, and the change goes through.
  GoOnline();
  EXPECT_EQ(ShowJson("1001")["FName"].text, "甲");
  GoOffline();
  ASSERT_EQ(Run({"accounts", "set", "1001", "Name=乙"}).status, 0);
  GoOnline();
  EXPECT_EQ(ShowJson("1001")["FName"].text, "乙");
}

TEST_F(CliOfflineTest, LocalDatabaseIsNoLedger) {
  ASSERT_EQ(Run({"offline", "sync"}).status, 0);
  const std::string local = sandbox_.env()["QXCGL_LOCALDB"];
  const std::string bytes = sandbox_.ReadFile("offline.db");
  for (const std::vector<std::string>& verb : std::vector<std::vector<std::string>>{
           {"accounts", "list"}, {"accounts", "add", "1901", "x"}, {"profile", "set", "GL", "CurrentPeriod", "2"}}) {
    std::vector<std::string> args = {"--ledger", local};
    args.insert(args.end(), verb.begin(), verb.end());
    const CliResult r = Run(args);
    ExpectError(r, "5");
    EXPECT_EQ(r.err, "error 5: not a ledger but the local offline database: " + local + "\n");
  }
  EXPECT_EQ(sandbox_.ReadFile("offline.db"), bytes);
}

}  // namespace
}  // namespace qxcgl::testing
