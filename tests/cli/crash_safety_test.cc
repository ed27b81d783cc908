// qxcgl killed with SIGKILL at random moments while it imports accounts,
// imports vouchers, saves a voucher and posts vouchers. After every kill the
// ledger verifies as sound, each record the run meant to store is there
// whole or not at all, and the command, run again, does its work.
//
// QXCGL_CRASH_RUNS sets how many runs are killed (default 32), and
// QXCGL_CRASH_SEED the seed of their delays (printed with any failure).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "cli/cli_process.h"
#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAccounts = 150;  // per accounts import
constexpr int kVouchers = 30;   // per vouchers import, three lines each

enum class Work { kAccountsImport, kVouchersImport, kVoucherSave, kPosting };
constexpr Work kWorks[] = {Work::kAccountsImport, Work::kVouchersImport, Work::kVoucherSave, Work::kPosting};

const char* WorkName(Work work) {
  switch (work) {
    case Work::kAccountsImport:
      return "accounts import";
    case Work::kVouchersImport:
      return "vouchers import";
    case Work::kVoucherSave:
      return "voucher save";
    case Work::kPosting:
      return "posting";
  }
  return "";
}

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : fallback;
}

// number in three digits at least: 7 as "007".
std::string Padded(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", number);
  return text;
}

// The lines `vouchers export` printed, by voucher.
std::map<std::string, int> LinesByVoucher(const std::string& csv) {
  std::map<std::string, int> lines;
  std::istringstream in(csv);
  std::string row;
  std::getline(in, row);  // the header
  while (std::getline(in, row)) {
    if (!row.empty()) ++lines[row.substr(0, row.find(','))];
  }
  return lines;
}

class CrashSafetyTest : public VoucherTest {
 protected:
  // The command line of run `run`, which does `work`.
  std::vector<std::string> Command(Work work, int run) const {
    std::vector<std::string> args = {"--user", "ann"};
    switch (work) {
      case Work::kAccountsImport: {
        std::ostringstream csv;
        csv << "Number,Name,GroupID,DC,HelperCode\n";
        for (int i = 0; i < kAccounts; ++i)
          csv << AccountNumber(run, i) << ",导入科目" << run << "-" << i << ",1,1,h" << run << "x" << i << "\n";
        sandbox_.WriteFile("chart.csv", csv.str());
        args.insert(args.end(), {"accounts", "import", sandbox_.Path("chart.csv")});
        break;
      }
      case Work::kVouchersImport: {
        std::ostringstream csv;
        csv << "voucher,date,reference,account,dc,amount,explanation\n";
        for (int i = 0; i < kVouchers; ++i) {
          csv << i << ",2026-01-" << 10 + i % 18 << "," << Reference(work, run) << ",1405,D," << i + 1 << ",购入商品\n"
              << i << ",,,22210101,D,0.13,\n"
              << i << ",,,2202,C," << i + 1 << ".13,\n";
        }
        sandbox_.WriteFile("vouchers.csv", csv.str());
        args.insert(args.end(), {"vouchers", "import", sandbox_.Path("vouchers.csv")});
        break;
      }
      case Work::kVoucherSave:
        args.insert(args.end(), {"vouchers", "new", "--date", "2026-01-15", "--ref", Reference(work, run), "--line",
                                 "1405 D 10 购入商品", "--line", "22210101 D 1.3", "--line", "2202 C 11.3"});
        break;
      case Work::kPosting:
        args.insert(args.end(), {"vouchers", "post"});
        for (const Json& row : ListJson({"--filter", "FPosted = 0"}).items)
          args.push_back(std::to_string(static_cast<int>(row["FVoucherID"].number)));
        break;
    }
    return args;
  }

  static std::string AccountNumber(int run, int i) { return "K" + Padded(run) + Padded(i); }
  static std::string Reference(Work work, int run) {
    return (work == Work::kVoucherSave ? "N" : "R") + std::to_string(run);
  }

  // Fails the test unless what run `run` stored is whole: all of it or
  // nothing, every record with all its fields and lines. True when the
  // work is done.
  bool Done(Work work, int run) const {
    switch (work) {
      case Work::kAccountsImport: {
        const CliResult r =
            Run({"accounts", "list", "--json", "--filter", "FNumber LIKE 'K" + Padded(run) + "%'"});
        EXPECT_EQ(r.status, 0) << r.err;
        const Json accounts = ParseJson(r.out);
        EXPECT_TRUE(accounts.items.empty() || accounts.items.size() == kAccounts) << accounts.items.size();
        for (const Json& account : accounts.items) {
          const int i = std::stoi(account["FNumber"].text.substr(4));
          EXPECT_EQ(account["FNumber"].text, AccountNumber(run, i));
          EXPECT_EQ(account["FName"].text, "导入科目" + std::to_string(run) + "-" + std::to_string(i));
          EXPECT_EQ(account["FHelperCode"].text, "h" + std::to_string(run) + "x" + std::to_string(i));
          EXPECT_EQ(account["FDC"].number, 1);
        }
        return accounts.items.size() == kAccounts;
      }
      case Work::kVouchersImport:
      case Work::kVoucherSave: {
        const CliResult r = Run({"vouchers", "export", "--filter", "FReference = '" + Reference(work, run) + "'"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::map<std::string, int> lines = LinesByVoucher(r.out);
        const size_t whole = work == Work::kVoucherSave ? 1 : kVouchers;
        EXPECT_TRUE(lines.empty() || lines.size() == whole) << lines.size();
        for (const auto& [voucher, count] : lines) EXPECT_EQ(count, 3) << voucher;
        return lines.size() == whole;
      }
      case Work::kPosting: {
        bool all_posted = true;
        for (const Json& voucher : ListJson().items) {
          // A voucher is posted together with its poster, or neither.
          EXPECT_EQ(voucher["FPosted"].boolean, voucher["FPoster"].type == Json::Type::String)
              << voucher["FVoucherID"].number;
          all_posted = all_posted && voucher["FPosted"].boolean;
        }
        return all_posted;
      }
    }
    return false;
  }

  // Starts the command and kills it after delay unless it has ended by
  // then. Returns its exit status, -1 when the kill ended it.
  int RunKilledAfter(const std::vector<std::string>& args, Clock::duration delay) {
    const int out = ::open(sandbox_.Path("killed.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(sandbox_.Path("killed.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = StartCli(args, sandbox_.env(), out, err);
    ::close(out);
    ::close(err);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);  // a process that has ended stays unreaped until the wait: the pid is still its own
    return WaitForExit(pid);
  }

  // How long the command of run `run` takes when nothing stops it; fails
  // the test unless it succeeds.
  Clock::duration TimeUninterrupted(Work work, int run) const {
    const std::vector<std::string> args = Command(work, run);
    const Clock::time_point start = Clock::now();
    const CliResult r = sandbox_.Run(args);
    const Clock::duration took = Clock::now() - start;
    EXPECT_EQ(r.status, 0) << WorkName(work) << ": " << r.err;
    EXPECT_TRUE(Done(work, run)) << WorkName(work);
    return took;
  }
};

TEST_F(CrashSafetyTest, KilledAtRandomMomentsTheBooksAreNeverHalfWritten) {
  const unsigned long seed = EnvNumber("QXCGL_CRASH_SEED", 20261213);
  const unsigned long runs = EnvNumber("QXCGL_CRASH_RUNS", 32);
  SCOPED_TRACE("QXCGL_CRASH_SEED=" + std::to_string(seed) + " QXCGL_CRASH_RUNS=" + std::to_string(runs));
  std::mt19937_64 random(seed);

  // Each kind of work once without a kill: how long it takes sets the range
  // of the delays, so that the kills fall from start-up to the last write.
  std::map<Work, Clock::duration> took;
  int run = 0;
  for (const Work work : kWorks) took[work] = TimeUninterrupted(work, run++);
  ASSERT_FALSE(HasFailure());

  for (unsigned long killed = 0; killed < runs; ++killed, ++run) {
    const Work work = kWorks[run % std::size(kWorks)];
    const auto range = std::chrono::duration_cast<std::chrono::microseconds>(took[work] * 5 / 4).count();
    const std::chrono::microseconds delay(std::uniform_int_distribution<long long>(0, range)(random));
    SCOPED_TRACE("run " + std::to_string(run) + ": " + WorkName(work) + " killed after " +
                 std::to_string(delay.count()) + " us");

    const int status = RunKilledAfter(Command(work, run), delay);
    EXPECT_TRUE(status == 0 || status == -1) << status << " " << sandbox_.ReadFile("killed.err");
    ExpectSound();
    const bool done = Done(work, run);
    if (status == 0) {
      EXPECT_TRUE(done);
    }
    // The ledger takes the same work again, without a trace of the run
    // that was killed.
    if (!done) TimeUninterrupted(work, run);
    ExpectSound();
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace qxcgl::testing
