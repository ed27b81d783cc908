/*
 * Tests ConnectionPool, which hands out a Lease for a connection text and migration list and takes
 * the connection back into an idle set when the Lease is destroyed or overwritten. Later Acquire
 * calls for the same file reuse idle connections. The tests cover reuse across spellings of one
 * path, a per-source idle cap, error texts that hide the connection text, and use from several
 * threads.
 */
#include "store/pool.h"

#include <gtest/gtest.h>

#include <thread>

#include "qxcgl/error.h"
#include "store/ledger.h"
#include "support/test_util.h"

namespace qxcgl::store {

using qxcgl::testing::TempDir;
namespace {

constexpr Migration kSchema[] = {{1, "CREATE TABLE n (k INTEGER)"}};

class PoolTest : public ::testing::Test {
 protected:
  // Creates p.db before any test runs, so Acquire opens an existing ledger. missing.db is never
  // created.
  PoolTest() { CreateLedger(dir_.File("p.db"), "test", kSchema); }

  std::string Text(const std::string& file) const {
    return "Provider=SQLite;Data Source=" + dir_.File(file) +
           ";Initial catalog=test;User ID=u;Password=secret";
  }

  TempDir dir_;
  ConnectionPool pool_;
};

TEST_F(PoolTest, GivenBackConnectionIsReused) {
  Connection* first = nullptr;
  {
    Lease lease = pool_.Acquire(Text("p.db"), kSchema);
    first = &*lease;
  }
  EXPECT_EQ(pool_.IdleCount(), 1u);
  // Another spelling of the same file shares the connection.
  Lease again = pool_.Acquire(Text("./sub/../p.db"), kSchema);
  EXPECT_EQ(&*again, first);
  EXPECT_EQ(pool_.IdleCount(), 0u);
}

TEST_F(PoolTest, ConcurrentLeasesGetTheirOwnConnections) {
  Lease a = pool_.Acquire(Text("p.db"), kSchema);
  Lease b = pool_.Acquire(Text("p.db"), kSchema);
  EXPECT_NE(&*a, &*b);
}

TEST_F(PoolTest, IdleConnectionsAreCapped) {
  {
    std::vector<Lease> leases;
    // All these leases are alive at once, so the pool must open that many connections. When the
    // scope ends they all come back, but only kMaxIdlePerSource stay idle.
    for (size_t i = 0; i < ConnectionPool::kMaxIdlePerSource + 2; ++i) {
      leases.push_back(pool_.Acquire(Text("p.db"), kSchema));
    }
  }
  EXPECT_EQ(pool_.IdleCount(), ConnectionPool::kMaxIdlePerSource);
  pool_.CloseIdle();
  EXPECT_EQ(pool_.IdleCount(), 0u);
}

TEST_F(PoolTest, MovedLeaseGivesBackOnce) {
  Lease a = pool_.Acquire(Text("p.db"), kSchema);
  Lease b = std::move(a);
  // b now holds the first connection and a was left empty by the move, so this Acquire opens a
  // second one.
  a = pool_.Acquire(Text("p.db"), kSchema);
  EXPECT_NE(&*a, &*b);
  a = std::move(b);
  // Moving b into a gives back a's connection, exactly once, while the first stays leased through
  // a.
  EXPECT_EQ(pool_.IdleCount(), 1u);
}

TEST_F(PoolTest, ErrorsNeverQuoteTheConnectionText) {
  const std::vector<std::string> texts = {Text("missing.db"), "Provider=Oracle;Password=secret",
                                          "Password=secret"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    try {
      pool_.Acquire(text, kSchema);
      ADD_FAILURE() << "acquired";
    } catch (const AutomationError& e) {
      // A missing file, an unknown provider and a text with no provider all fail as an invalid
      // call. None of the messages quotes the password or the provider.
      EXPECT_EQ(e.number(), err::kInvalidCall);
      EXPECT_EQ(e.description().find("secret"), std::string::npos);
      EXPECT_EQ(e.description().find("Provider"), std::string::npos);
    }
  }
}

TEST_F(PoolTest, ThreadsShareThePoolSafely) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        Lease lease = pool_.Acquire(Text("p.db"), kSchema);
        Transaction transaction(*lease);
        std::unique_ptr<Statement> stmt = lease->Prepare("INSERT INTO n (k) VALUES (?)");
        stmt->Bind(1, Variant(t * 1000 + i));
        stmt->Step();
        stmt.reset();
        transaction.Commit();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  Lease lease = pool_.Acquire(Text("p.db"), kSchema);
  std::unique_ptr<Statement> stmt = lease->Prepare("SELECT count(DISTINCT k) FROM n");
  ASSERT_TRUE(stmt->Step());
  // 4 threads times 25 committed inserts with distinct keys makes 100, so every write landed.
  EXPECT_EQ(stmt->Column(0), Variant(kThreads * kWrites));
}

TEST(PoolInstanceTest, IsOneForTheProcess) {
  EXPECT_EQ(&ConnectionPool::Instance(), &ConnectionPool::Instance());
}

}  // namespace
}  // namespace qxcgl::store
