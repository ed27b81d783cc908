// A sandbox with a sample ledger of 2026 created by ann, with bob as a
// second user, and helpers to enter and read vouchers through qxcgl.
#ifndef QXCGL_TESTS_CLI_VOUCHER_FIXTURE_H_
#define QXCGL_TESTS_CLI_VOUCHER_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace qxcgl::testing {

class VoucherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const CliResult init = As("ann", {"init", sandbox_.ledger(), "--sample", "--year", "2026"});
    ASSERT_EQ(init.status, 0) << init.err;
    const CliResult bob = As("ann", {"users", "add", "bob"});
    ASSERT_EQ(bob.status, 0) << bob.err;
  }

  // A run as the user.
  CliResult As(const std::string& user, std::vector<std::string> args) const {
    args.insert(args.begin(), {"--user", user});
    return sandbox_.Run(args);
  }
  // A run as ann, who created the ledger.
  CliResult Run(const std::vector<std::string>& args) const { return As("ann", args); }

  // `vouchers new` as ann with a date in January 2026 and the lines given;
  // fails the test unless it is saved.
  void Enter(const std::string& day, const std::vector<std::string>& lines, const std::string& ref = "") const {
    std::vector<std::string> args = {"vouchers", "new", "--date", "2026-01-" + day};
    if (!ref.empty()) args.insert(args.end(), {"--ref", ref});
    for (const std::string& line : lines) args.insert(args.end(), {"--line", line});
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
  }

  // January of a small trading company: capital paid in, a purchase with
  // input VAT, a sale on account, office supplies paid from the bank.
  void EnterJanuary() const {
    Enter("05", {"100201 D 500000 收到投资款", "4001 C 500000 收到投资款"});
    Enter("08", {"1405 D 20000 购入商品", "22210101 D 2600", "2202 C 22600 欠货款"}, "INV-0108");
    Enter("15", {"1122 D 33900 销售商品", "6001 C 30000", "22210102 C 3900"}, "SO-0115");
    Enter("20", {"660201 D 1234.5678 办公用品", "100201 C 1234.5678"});
  }

  // The rows `vouchers list --json` prints (with more options when given).
  Json ListJson(std::vector<std::string> options = {}) const {
    std::vector<std::string> args = {"vouchers", "list", "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
  }

  // The record `vouchers show VOUCHER --json` prints.
  Json ShowJson(const std::string& voucher) const {
    const CliResult r = Run({"vouchers", "show", voucher, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
  }

  // Fails the test unless `qxcgl check` finds the ledger sound.
  void ExpectSound() const {
    const CliResult check = Run({"check"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "ok\n");
  }

  CliSandbox sandbox_;
};

}  // namespace qxcgl::testing

#endif  // QXCGL_TESTS_CLI_VOUCHER_FIXTURE_H_
