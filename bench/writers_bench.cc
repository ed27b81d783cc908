// Concurrent writers on one period: 1 and 8 writers (threads, each with
// connections of its own), each saving and posting VOUCHERS four-line
// vouchers (default 200) through Voucher and VoucherSet into a new ledger,
// on a ledger file and, when a server is given, on PostgreSQL. Prints the
// throughput of each run and the ratio of 8 writers to 1 on each store,
// and checks that every voucher landed once with a number of its own and
// that `qxcgl check` finds the ledger sound.
//
// usage: writers_bench [VOUCHERS]
// The server is the one QXCGL_TEST_PG_HOST, _PORT, _USER and _PASSWORD
// name (scripts/test_pg_server.sh starts a throwaway one); the databases
// made there are dropped at the end.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_directory.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "qxcgl/voucher.h"
#include "qxcgl/voucher_entry.h"
#include "qxcgl/voucher_set.h"
#include "store/connection.h"
#include "store/pg_connection.h"
#include "store/pool.h"
#include "suite/data/ledger_schema.h"

namespace qxcgl::bench {
namespace {

constexpr int kLines = 4;

struct Store {
  std::string name;
  // The address of a new ledger for run `n`.
  std::string (*address)(const Store&, int n);
  std::string base;  // the file directory or the server's address prefix
};

std::optional<store::PgLocation> Server() {
  const char* host = std::getenv("QXCGL_TEST_PG_HOST");
  const char* port = std::getenv("QXCGL_TEST_PG_PORT");
  const char* user = std::getenv("QXCGL_TEST_PG_USER");
  const char* password = std::getenv("QXCGL_TEST_PG_PASSWORD");
  if (host == nullptr || port == nullptr || user == nullptr) return std::nullopt;
  if (password != nullptr) ::setenv("PGPASSWORD", password, 1);
  return store::PgLocation{host, std::atoi(port), "postgres", user, std::nullopt};
}

std::string DatabaseName(int n) { return "qxcgl_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n); }

// The four detail accounts the lines go to, in the base currency, which
// lines without a currency are in.
std::vector<int32_t> LineAccounts(store::Connection& ledger) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT a.FAccountID FROM t_Account a JOIN t_Currency c ON c.FCurrencyID = a.FCurrencyID "
      "WHERE a.FDetail = 1 AND c.FIsBase = 1 ORDER BY a.FAccountID LIMIT 4");
  std::vector<int32_t> accounts;
  while (stmt->Step()) accounts.push_back(CLng(stmt->Column(0)));
  if (accounts.size() != 4) throw std::runtime_error("the sample chart has fewer than four detail accounts");
  return accounts;
}

// Saves and posts one four-line voucher dated 2026-01-15.
void SaveAndPost(const std::vector<int32_t>& accounts, int64_t amount) {
  std::shared_ptr<Voucher> voucher = VoucherSet::New()->CreateNew();
  voucher->put_VoucherDate(CDate(Variant("2026-01-15")));
  std::shared_ptr<VoucherEntrySet> entries = voucher->get_Entries();
  for (int i = 1; i <= kLines; ++i) {
    entries->Add();
    std::shared_ptr<VoucherEntry> entry = entries->get_Item(i);
    entry->put_Explanation("分录" + std::to_string(i));
    entry->put_AccountID(accounts[static_cast<size_t>(i - 1)]);
    if (i % 2 == 1) {
      entry->put_Debit(Currency{amount});
    } else {
      entry->put_Credit(Currency{amount});
    }
  }
  voucher->SaveChanges1();
  VoucherSet::New()->Post(voucher->get_VoucherID());
}

// Fails the run unless the ledger holds exactly `expected` vouchers in
// 2026/1, numbered 1 to expected, all posted.
void CheckNumbers(store::Connection& ledger, int expected) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT count(*), count(DISTINCT FNumber), min(FNumber), max(FNumber), sum(FPosted) FROM t_Voucher "
      "WHERE FYear = 2026 AND FPeriod = 1 AND FDeleted = 0");
  stmt->Step();
  const int count = CLng(stmt->Column(0)), distinct = CLng(stmt->Column(1));
  const int first = CLng(stmt->Column(2)), last = CLng(stmt->Column(3)), posted = CLng(stmt->Column(4));
  if (count != expected || distinct != expected || first != 1 || last != expected || posted != expected) {
    throw std::runtime_error("expected " + std::to_string(expected) + " posted vouchers numbered 1 to " +
                             std::to_string(expected) + "; found " + std::to_string(count) + " (" +
                             std::to_string(distinct) + " numbers, " + std::to_string(first) + " to " +
                             std::to_string(last) + ", " + std::to_string(posted) + " posted)");
  }
}

// `qxcgl check` on the ledger must print "ok".
void CheckLedger(const std::string& address) {
  const std::string command = std::string(QXCGL_CLI_PATH) + " --ledger '" + address + "' check 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run qxcgl check");
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (::pclose(pipe) != 0 || out != "ok\n") throw std::runtime_error("qxcgl check: " + out);
}

// Vouchers per second with `writers` writers of `each` vouchers.
double Run(const std::string& address, int writers, int each) {
  CreateLedger(address, "", /*sample=*/true, 2026, "Bench", "bench");
  LoginToLedger(address, "bench");
  const std::string props = LedgerPropsString(address, "bench", "CHS");
  std::vector<int32_t> accounts;
  {
    store::Lease ledger = store::ConnectionPool::Instance().Acquire(props, data::LedgerMigrations());
    accounts = LineAccounts(*ledger);
  }
  std::vector<std::string> failures(static_cast<size_t>(writers));
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&, w] {
      try {
        for (int i = 0; i < each; ++i) SaveAndPost(accounts, 1000000 + w);
      } catch (const AutomationError& e) {
        failures[static_cast<size_t>(w)] = e.info().description;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const std::string& failure : failures) {
    if (!failure.empty()) throw std::runtime_error("a writer failed: " + failure);
  }
  {
    store::Lease ledger = store::ConnectionPool::Instance().Acquire(props, data::LedgerMigrations());
    CheckNumbers(*ledger, writers * each);
  }
  store::ConnectionPool::Instance().CloseIdle();
  CheckLedger(address);
  return writers * each / seconds;
}

}  // namespace
}  // namespace qxcgl::bench

int main(int argc, char** argv) {
  using namespace qxcgl;
  using namespace qxcgl::bench;
  const int each = argc > 1 ? std::atoi(argv[1]) : 200;
  if (each < 1) {
    std::fprintf(stderr, "usage: writers_bench [VOUCHERS]\n");
    return 2;
  }
  BenchDirectory dir("qxcgl-wbench");
  Initialize();
  const std::optional<store::PgLocation> server = Server();
  std::vector<std::string> databases;
  int exit_status = 0;
  try {
    struct Line {
      const char* store;
      double one, eight;
    };
    std::vector<Line> lines;
    int n = 0;
    auto address = [&](bool on_server) {
      ++n;
      if (!on_server) return dir.File("ledger" + std::to_string(n) + ".db");
      databases.push_back(DatabaseName(n));
      return "postgresql://" + server->user + "@" + server->host + ":" + std::to_string(server->port) + "/" +
             databases.back();
    };
    for (bool on_server : {false, true}) {
      if (on_server && !server) {
        std::printf("PostgreSQL: skipped (QXCGL_TEST_PG_* unset)\n");
        continue;
      }
      const char* name = on_server ? "PostgreSQL" : "SQLite file";
      const double one = Run(address(on_server), 1, each);
      const double eight = Run(address(on_server), 8, each);
      std::printf("%-11s 1 writer: %7.1f vouchers/s   8 writers: %7.1f vouchers/s   8:1 = %.2fx\n", name, one,
                  eight, eight / one);
      lines.push_back({name, one, eight});
    }
    if (lines.size() == 2) {
      std::printf("8 writers, PostgreSQL : SQLite file = %.2fx (target for PostgreSQL 8:1 >= 2.00x: %s)\n",
                  lines[1].eight / lines[0].eight, lines[1].eight / lines[1].one >= 2.0 ? "met" : "missed");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writers_bench: %s\n", e.what());
    exit_status = 1;
  }
  store::ConnectionPool::Instance().CloseIdle();
  if (server && !databases.empty()) {
    std::unique_ptr<store::Connection> admin = store::OpenPgConnection(*server);
    for (const std::string& database : databases) {
      admin->Exec("DROP DATABASE IF EXISTS " + store::QuoteIdentifier(database) + " WITH (FORCE)");
    }
  }
  return exit_status;
}
