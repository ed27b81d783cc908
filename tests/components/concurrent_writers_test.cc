// Several writers saving and posting vouchers into one period at the same
// time, each on a connection of its own: every voucher is stored once with
// a number of its own, and the balances hold every posting; a save the
// server cuts off leaves nothing behind.
#include <chrono>
#include <optional>
#include <thread>

#include "store/errors.h"
#include "store/pool.h"
#include "suite/books/ledger_check.h"
#include "voucher_fixture.h"

namespace qxcgl::data {
namespace {

using ConcurrentWritersTest = VoucherLedgerTest;

TEST_F(ConcurrentWritersTest, EveryVoucherGetsANumberOfItsOwnAndEveryPostingCounts) {
  constexpr int kWriters = 4;
  constexpr int kEach = 8;
  std::vector<std::thread> writers;
  std::vector<std::string> failures(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      try {
        for (int i = 0; i < kEach; ++i) Post(Sale("2026-01-15", 10));
      } catch (const AutomationError& e) {
        failures[w] = e.info().description;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures, std::vector<std::string>(kWriters));

  std::unique_ptr<store::Connection> ledger = OpenLedger();
  auto numbers = ledger->Prepare("SELECT FNumber FROM t_Voucher WHERE FYear = 2026 AND FPeriod = 1 ORDER BY FNumber");
  std::vector<int32_t> stored;
  while (numbers->Step()) stored.push_back(CLng(numbers->Column(0)));
  std::vector<int32_t> expected(kWriters * kEach);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int32_t>(i + 1);
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(Balances(), (std::vector<std::string>{"2026/1 1001 320.0 0.0", "2026/1 6001 0.0 320.0"}));
  EXPECT_EQ(books::FindLedgerFaults(*ledger), std::vector<std::string>{});
}

// The server ends a saver's session in the middle of its save (here while
// it waits for the number key, its voucher and lines already written):
// the voucher is not there at all, the caller hears that the connection
// was lost, and the next save reconnects and works.
TEST_F(ConcurrentWritersTest, ASaveCutOffByTheServerLeavesNothingAndTheNextSaveWorks) {
  if (!OnServer()) GTEST_SKIP() << "about a server's sessions";
  const std::string before = Dump();
  std::unique_ptr<store::Connection> holder = OpenLedger();
  std::optional<store::Transaction> holding(std::in_place, *holder);
  store::HoldKey(*holder, "voucher number 2026/1/1");

  ErrorInfo cut;
  std::thread saver([&] { cut = ErrorInfoOf([&] { Sale(); }); });
  bool ended = false;
  for (int tries = 0; tries < 1000 && !ended; ++tries) {
    auto waiting = holder->Prepare(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
        "AND wait_event_type = 'Lock' AND wait_event = 'advisory' AND pid <> pg_backend_pid()");
    ended = waiting->Step();
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  saver.join();
  holding.reset();
  ASSERT_TRUE(ended) << "the saver never waited for the key";
  EXPECT_EQ(cut.number, store::kStoreFailure);
  EXPECT_NE(cut.description.find("lost"), std::string::npos) << cut.description;
  EXPECT_EQ(Dump(), before);

  const int32_t id = Sale();
  EXPECT_EQ(Field(id, "FNumber"), Variant(1));
}

}  // namespace
}  // namespace qxcgl::data
