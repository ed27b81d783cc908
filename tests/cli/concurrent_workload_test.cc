// Several clerks at once on one ledger, as processes of the command: each
// lane runs random steps (new, check, uncheck, post, unpost, rm, close,
// interest) on the vouchers of the first months for a while. Every run
// ends with the ledger's answer or a clear refusal, never a store's raw
// failure, and afterwards the ledger is sound: `check` finds nothing, a
// recount of the posted lines equals every balance, no voucher is both
// deleted and posted, and no two interest vouchers book the same days.
//
// QXCGL_WORKLOAD_SECONDS sets how long the lanes run on each store (2 by
// default), QXCGL_WORKLOAD_LANES how many run at once (4) and
// QXCGL_WORKLOAD_SEED the first lane's seed (printed; random by default).
// A seed repeats the steps each lane draws, not how they interleave.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli/cli_fixture.h"
#include "qxcgl/convert.h"
#include "store/pg_connection.h"
#include "store/sqlite_connection.h"
#include "support/pg_test_server.h"

namespace qxcgl::testing {
namespace {

int Setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

class ConcurrentWorkloadTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string ledger = sandbox_.ledger();
    if (OnServer()) {
      if (!scratch_.Create("qxcgl_workload_")) GTEST_SKIP() << kNoPgServer;
      ledger = LedgerUri(scratch_.location(), scratch_.location().user);
      sandbox_.env()["PGPASSWORD"] = scratch_.location().password.value_or("");
      sandbox_.env()["QXCGL_LEDGER"] = ledger;
    }
    for (const std::vector<std::string>& setup : std::vector<std::vector<std::string>>{
             {"init", ledger, "--sample", "--year", "2026"},
             {"profile", "set", "GL", "AllowSelfCheck", "1"},
             // A deposit on internal account A001, so that interest is due.
             {"vouchers", "new", "--date", "2026-01-01", "--line", "100201 D 100000", "--line", "201101 C 100000"},
             {"vouchers", "post", "2026/1/记/1"},
         }) {
      const CliResult r = sandbox_.Run(setup);
      ASSERT_EQ(r.status, 0) << setup[0] << ": " << r.err;
    }
  }

  bool OnServer() const { return GetParam(); }

  std::unique_ptr<store::Connection> OpenLedger() const {
    return OnServer() ? store::OpenPgConnection(scratch_.location()) : store::OpenSqliteFile(sandbox_.ledger());
  }

  // One lane's steps until `until`; the runs that broke the rules, with
  // what they printed.
  std::vector<std::string> RunLane(int lane, uint32_t seed, std::chrono::steady_clock::time_point until) const {
    std::mt19937 random(seed);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    auto day = [&] {
      return "2026-0" + std::to_string(pick(1, 3)) + "-" + (pick(0, 1) == 0 ? "0" : "1") + std::to_string(pick(1, 9));
    };
    auto voucher = [&] { return "2026/" + std::to_string(pick(1, 3)) + "/记/" + std::to_string(pick(1, 12)); };
    static const char* const kPairs[][2] = {
        {"1001 D ", "6001 C "}, {"100201 D ", "201101 C "}, {"660201 D ", "1001 C "}, {"201101 D ", "100201 C "}};

    std::vector<std::string> broken;
    while (std::chrono::steady_clock::now() < until) {
      std::vector<std::string> args;
      const int step = pick(0, 99);
      if (step < 30) {
        const auto& pair = kPairs[pick(0, 3)];
        const std::string amount = std::to_string(pick(1, 500)) + "." + std::to_string(pick(10, 99));
        args = {"vouchers", "new", "--date", day(), "--line", pair[0] + amount, "--line", pair[1] + amount};
      } else if (step < 42) {
        args = {"vouchers", "check", voucher()};
      } else if (step < 48) {
        args = {"vouchers", "uncheck", voucher()};
      } else if (step < 70) {
        args = {"vouchers", "post", voucher(), voucher()};
      } else if (step < 80) {
        args = {"vouchers", "unpost", voucher()};
      } else if (step < 88) {
        args = {"vouchers", "rm", voucher()};
      } else if (step < 92) {
        args = {"close"};
      } else {
        args = {"interest", "--to", day(), "--post"};
      }
      const CliResult r = sandbox_.RunInLane(args, lane);
      bool sound = r.status == 0 || (r.status == 1 && r.err.rfind("error ", 0) == 0);
      for (const char* raw : {"deadlock", "serializ", "constraint", "duplicate key", "out of range"}) {
        sound = sound && r.err.find(raw) == std::string::npos;
      }
      if (!sound) {
        std::string line = "lane " + std::to_string(lane) + ":";
        for (const std::string& arg : args) line += " " + arg;
        broken.push_back(line + " -> status " + std::to_string(r.status) + ": " + r.out + r.err);
      }
    }
    return broken;
  }

  CliSandbox sandbox_;
  ScratchPgDatabase scratch_;
};

// Per year, period, account and currency: debit and credit, as text.
using Amounts = std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::pair<std::string, std::string>>;

Amounts Read(store::Connection& ledger, const std::string& sql) {
  Amounts amounts;
  auto rows = ledger.Prepare(sql);
  while (rows->Step()) {
    const std::string debit = CStr(rows->Column(4)), credit = CStr(rows->Column(5));
    if (debit == "0" && credit == "0") continue;
    amounts[{CLng(rows->Column(0)), CLng(rows->Column(1)), CLng(rows->Column(2)), CLng(rows->Column(3))}] = {
        debit, credit};
  }
  return amounts;
}

TEST_P(ConcurrentWorkloadTest, ClerksAtOnceLeaveTheBooksSound) {
  const int lanes = Setting("QXCGL_WORKLOAD_LANES", 4);
  const int seconds = Setting("QXCGL_WORKLOAD_SECONDS", 2);
  const uint32_t seed = static_cast<uint32_t>(Setting("QXCGL_WORKLOAD_SEED", static_cast<int>(std::random_device{}() >> 1)));
  std::cout << "QXCGL_WORKLOAD_SEED=" << seed << "\n";
  SCOPED_TRACE("QXCGL_WORKLOAD_SEED=" + std::to_string(seed));

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::vector<std::string>> broken(static_cast<size_t>(lanes));
  std::vector<std::thread> threads;
  for (int lane = 0; lane < lanes; ++lane) {
    threads.emplace_back([&, lane] { broken[static_cast<size_t>(lane)] = RunLane(lane + 1, seed + lane, until); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<std::string>& lane : broken) EXPECT_EQ(lane, std::vector<std::string>{});

  const CliResult check = sandbox_.Run({"check"});
  EXPECT_EQ(check.out, "ok\n") << check.err;

  std::unique_ptr<store::Connection> ledger = OpenLedger();
  const Amounts posted = Read(*ledger,
                              "SELECT v.FYear, v.FPeriod, e.FAccountID, e.FCurrencyID, "
                              "SUM(CASE WHEN e.FDC = 1 THEN e.FAmount ELSE 0 END), "
                              "SUM(CASE WHEN e.FDC = 0 THEN e.FAmount ELSE 0 END) "
                              "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
                              "WHERE v.FPosted = 1 AND v.FDeleted = 0 GROUP BY 1, 2, 3, 4");
  const Amounts kept = Read(*ledger,
                            "SELECT FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit FROM t_Balance "
                            "WHERE FPeriod > 0");
  EXPECT_EQ(posted, kept);

  // The recount read the ledger the lanes wrote: it holds their vouchers.
  auto counts = ledger->Prepare(
      "SELECT count(*), COALESCE(SUM(CASE WHEN FDeleted <> 0 AND FPosted <> 0 THEN 1 ELSE 0 END), 0) FROM t_Voucher");
  ASSERT_TRUE(counts->Step());
  EXPECT_GT(CLng(counts->Column(0)), 0);
  EXPECT_EQ(CLng(counts->Column(1)), 0) << "vouchers both deleted and posted";

  // Each interest voucher books the days its explanation names: "结息 A001
  // FROM至TO". Runs one after another book days that follow on.
  auto interest = ledger->Prepare(
      "SELECT DISTINCT e.FVoucherID, e.FExplanation FROM t_VoucherEntry e JOIN t_Voucher v "
      "ON v.FVoucherID = e.FVoucherID WHERE v.FDeleted = 0 AND e.FExplanation LIKE '结息 A001 %' ORDER BY 2");
  std::string last_to;
  while (interest->Step()) {
    const std::string text = CStr(interest->Column(1));
    const size_t from_at = text.find("A001 ") + 5, to_at = text.find("至");
    ASSERT_NE(to_at, std::string::npos) << text;
    const std::string from = text.substr(from_at, to_at - from_at), to = text.substr(to_at + std::string("至").size());
    EXPECT_GT(from, last_to) << "booked twice: " << text;
    last_to = to;
  }
}

// Two clerks post the same vouchers in one run each, one from the first,
// one from the last: each voucher is posted once, and the clerk who comes
// second to one hears so (and stops there).
TEST_P(ConcurrentWorkloadTest, EachVoucherIsPostedOnceWhoeverPostsIt) {
  constexpr int kVouchers = 30;
  for (int i = 0; i < kVouchers; ++i) {
    const CliResult r = sandbox_.Run({"vouchers", "new", "--date", "2026-01-15", "--line", "1001 D 10", "--line",
                                      "6001 C 10"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  CliResult said[2];
  std::vector<std::thread> clerks;
  for (int clerk = 0; clerk < 2; ++clerk) {
    clerks.emplace_back([&, clerk] {
      std::vector<std::string> args = {"vouchers", "post"};
      for (int i = 0; i < kVouchers; ++i) {
        args.push_back("2026/1/记/" + std::to_string(2 + (clerk == 0 ? i : kVouchers - 1 - i)));
      }
      said[clerk] = sandbox_.RunInLane(args, clerk + 1);
    });
  }
  for (std::thread& clerk : clerks) clerk.join();
  int posted = 0;
  for (const CliResult& r : said) {
    for (size_t at = r.out.find("Posted voucher "); at != std::string::npos; at = r.out.find("Posted voucher ", at + 1)) {
      ++posted;
    }
    if (r.status != 0) {
      EXPECT_NE(r.err.find(" is posted already"), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(posted, kVouchers);
  const CliResult check = sandbox_.Run({"check"});
  EXPECT_EQ(check.out, "ok\n") << check.err;
  std::unique_ptr<store::Connection> ledger = OpenLedger();
  auto cash = ledger->Prepare(
      "SELECT SUM(b.FDebit) FROM t_Balance b JOIN t_Account a ON a.FAccountID = b.FAccountID WHERE a.FNumber = '1001'");
  ASSERT_TRUE(cash->Step());
  EXPECT_EQ(CStr(cash->Column(0)), std::to_string(kVouchers * 10 * 10000));
}

INSTANTIATE_TEST_SUITE_P(Stores, ConcurrentWorkloadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnTheServer" : "InALedgerFile";
                         });

}  // namespace
}  // namespace qxcgl::testing
