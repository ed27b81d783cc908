// Two processes creating the same account number at the same moment: one
// gets the account, the other a clear error, and the ledger holds it once.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "ledger_fixture.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

class RaceTest : public LedgerTest {
 protected:
  // Forks a child that waits for `go`, creates account 1001 and reports
  // the error number it got (0 for success) through a pipe.
  pid_t Racer(int go_read, int report_write) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    char start = 0;
    int32_t result = -1;
    if (::read(go_read, &start, 1) == 1) {
      result = ErrorOf([&] { CreateAccount("1001", "库存现金"); });
    }
    const ssize_t written = ::write(report_write, &result, sizeof result);
    ::_exit(written == sizeof result ? 0 : 1);
  }
};

TEST_F(RaceTest, OneOfTwoProcessesCreatingTheSameNumberWins) {
  // Nothing SQLite holds may cross the fork.
  store::ConnectionPool::Instance().CloseIdle();
  int go[2], report[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(report), 0);
  const std::array<pid_t, 2> racers = {Racer(go[0], report[1]), Racer(go[0], report[1])};
  ASSERT_EQ(::write(go[1], "gg", 2), 2);

  std::vector<int32_t> results;
  for (pid_t racer : racers) {
    int status = 0;
    ASSERT_EQ(::waitpid(racer, &status, 0), racer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int32_t result = -1;
    ASSERT_EQ(::read(report[0], &result, sizeof result), static_cast<ssize_t>(sizeof result));
    results.push_back(result);
  }
  for (int fd : {go[0], go[1], report[0], report[1]}) ::close(fd);

  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<int32_t>{store::kDuplicateValue, 0}));
  EXPECT_EQ(Count("t_Account"), 1);
  EXPECT_EQ(Count("t_AuditLog"), 1);
}

}  // namespace
}  // namespace qxcgl::data
