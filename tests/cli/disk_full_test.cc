// qxcgl runs that meet a file size limit (RLIMIT_FSIZE) half-way through a
// write, as they would meet a full disk: each fails with a clear error and
// exit status 1, leaves the ledger, the registry file and the offline copy
// as they were, and a later run without the limit does the work.
#include <sstream>

#include "cli/voucher_fixture.h"
#include "os/registry_format.h"
#include "os/registry_tree.h"

namespace qxcgl::testing {
namespace {

// Room for the ledger's shared-memory index (32 KiB) and a few pages of
// its write-ahead log: a run can open the ledger, but no write of more than
// a handful of pages fits.
constexpr rlim_t kLimit = 40 * 1024;

std::string ChartCsv(const std::string& prefix, int count) {
  std::ostringstream csv;
  csv << "Number,Name,GroupID,DC,HelperCode\n";
  for (int i = 0; i < count; ++i) csv << prefix << 1000 + i << ",导入科目" << i << ",1,1,h" << i << "\n";
  return csv.str();
}

std::string VouchersCsv(int count) {
  std::ostringstream csv;
  csv << "voucher,date,reference,account,dc,amount,explanation\n";
  for (int i = 0; i < count; ++i) {
    csv << i << ",2026-01-" << 10 + i % 18 << ",IMP,1405,D," << i + 1 << ",购入商品第" << i << "批\n"
        << i << ",,,22210101,D,0.13,\n"
        << i << ",,,2202,C," << i + 1 << ".13,\n";
  }
  return csv.str();
}

// `vouchers new` for one voucher of many lines with long explanations.
std::vector<std::string> LargeVoucher() {
  std::vector<std::string> args = {"vouchers", "new", "--date", "2026-01-20", "--ref", "LARGE"};
  const std::string explanation(60, 'x');
  for (int i = 0; i < 200; ++i) args.insert(args.end(), {"--line", "660201 D 1 " + explanation});
  args.insert(args.end(), {"--line", "100201 C 200"});
  return args;
}

class DiskFullTest : public VoucherTest {
 protected:
  // What the ledger holds, as its exports show it.
  std::string Books() const {
    std::string books;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"accounts", "export", "--csv"}, {"vouchers", "export"}, {"balances", "--json"}}) {
      const CliResult r = Run(args);
      EXPECT_EQ(r.status, 0) << r.err;
      books += r.out;
    }
    return books;
  }
};

// Imports and a voucher save that outgrow the limit: nothing of them is
// stored and the ledger file keeps its bytes; the same run without the
// limit succeeds.
TEST_F(DiskFullTest, LedgerWriteThatOutgrowsTheLimitFailsAndChangesNothing) {
  sandbox_.WriteFile("chart.csv", ChartCsv("Q", 600));
  sandbox_.WriteFile("vouchers.csv", VouchersCsv(150));
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"accounts import", {"accounts", "import", sandbox_.Path("chart.csv")}},
      {"vouchers import", {"vouchers", "import", sandbox_.Path("vouchers.csv")}},
      {"voucher save", LargeVoucher()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string books = Books();
    const std::string bytes = sandbox_.ReadFile("books.qxl");
    std::vector<std::string> args = {"--user", "ann"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = sandbox_.RunWithFileSizeLimit(args, kLimit);
    ExpectError(r, "0x80045000");
    EXPECT_NE(r.err.find("the ledger file cannot grow past the file size limit: " + sandbox_.ledger()),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(sandbox_.ReadFile("books.qxl") == bytes) << "the ledger file changed";
    EXPECT_EQ(Books(), books);
    ExpectSound();
    const CliResult again = sandbox_.Run(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(Books(), books);
  }
  ExpectSound();
}

// Posting vouchers one by one until the limit stops it: the vouchers posted
// before stay posted, the one it stopped at is not, and the balances agree
// with the posted lines.
TEST_F(DiskFullTest, PostingStoppedByTheLimitKeepsTheBalancesAgreeing) {
  sandbox_.WriteFile("vouchers.csv", VouchersCsv(150));
  ASSERT_EQ(Run({"vouchers", "import", sandbox_.Path("vouchers.csv")}).status, 0);
  std::vector<std::string> post = {"--user", "ann", "vouchers", "post"};
  for (const Json& row : ListJson().items) post.push_back(std::to_string(static_cast<int>(row["FVoucherID"].number)));
  ASSERT_EQ(post.size(), 4u + 150u);

  const CliResult r = sandbox_.RunWithFileSizeLimit(post, kLimit);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.rfind("error 0x80045000: voucher 2026/1/", 0), 0u) << r.err;  // the voucher it stopped at
  EXPECT_NE(r.err.find("the ledger file cannot grow past the file size limit: " + sandbox_.ledger()),
            std::string::npos)
      << r.err;
  size_t posted_before = 0;
  for (size_t at = r.out.find("Posted voucher"); at != std::string::npos; at = r.out.find("Posted voucher", at + 1))
    ++posted_before;
  EXPECT_LT(posted_before, 150u);
  EXPECT_EQ(ListJson({"--filter", "FPosted = 1"}).items.size(), posted_before);
  ExpectSound();

  post.erase(post.begin() + 4, post.begin() + 4 + static_cast<std::ptrdiff_t>(posted_before));
  const CliResult rest = Run(std::vector<std::string>(post.begin() + 2, post.end()));
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(ListJson({"--filter", "FPosted = 1"}).items.size(), 150u);
  ExpectSound();
}

// A switch saved while the registry file cannot be written whole: the file
// keeps its bytes, no temporary file is left beside it, and the switch and
// the ledger's record of the host stay as they were.
TEST_F(DiskFullTest, RegistryWriteThatOutgrowsTheLimitLeavesTheFileWhole) {
  ASSERT_EQ(Run({"offline", "sync"}).status, 0);
  // A registry larger than the limit: a key of other settings beside the
  // command's own.
  const std::string registry = sandbox_.env()["QXCGL_REGISTRY"];
  os::RegistryTree tree;
  ASSERT_EQ(os::ParseRegistry(sandbox_.ReadFile("registry"), &tree), os::RegistryParse::kOk);
  const os::KeyPath other = {"SoftWare", "Other"};
  tree.AddKeyAndAncestors(other);
  const std::vector<uint8_t> large(2 * kLimit, 0x5a);
  tree.SetValue(other, "large", 3, large);
  sandbox_.WriteFile("registry", os::SerializeRegistry(tree));
  const std::string bytes = sandbox_.ReadFile("registry");
  const std::string books = Books();

  const CliResult on = sandbox_.RunWithFileSizeLimit({"--user", "ann", "offline", "on"}, kLimit);
  ExpectError(on, "5");
  EXPECT_EQ(on.err, "error 5: the offline switch could not be saved: the registry file cannot be written (" +
                        registry + ")\n");
  EXPECT_TRUE(sandbox_.ReadFile("registry") == bytes) << "the registry file changed";
  EXPECT_EQ(sandbox_.FileNames("registry."), std::vector<std::string>{"registry.lock"});
  EXPECT_EQ(Run({"offline", "status"}).out, "在线\n");
  EXPECT_EQ(Books(), books);

  const CliResult again = Run({"offline", "on"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "离线\n");
  os::RegistryTree read;
  ASSERT_EQ(os::ParseRegistry(sandbox_.ReadFile("registry"), &read), os::RegistryParse::kOk);
  ASSERT_NE(read.FindValue(other, "large"), nullptr);
  EXPECT_TRUE(read.FindValue(other, "large")->data == large);
}

// A sync that outgrows the limit: a first copy leaves no file behind, and
// an earlier copy keeps its bytes and still answers offline reads.
TEST_F(DiskFullTest, OfflineSyncThatOutgrowsTheLimitKeepsTheEarlierCopy) {
  const std::string local = sandbox_.env()["QXCGL_LOCALDB"];
  const CliResult first = sandbox_.RunWithFileSizeLimit({"--user", "ann", "offline", "sync"}, kLimit);
  ExpectError(first, "0x80045000");
  EXPECT_EQ(first.err, "error 0x80045000: the ledger file cannot grow past the file size limit: " + local + "\n");
  EXPECT_EQ(sandbox_.FileNames("offline.db"), std::vector<std::string>{});

  ASSERT_EQ(Run({"offline", "sync"}).status, 0);
  const std::string copy = sandbox_.ReadFile("offline.db");
  ASSERT_EQ(Run({"offline", "on"}).status, 0);
  const std::string offline_chart = Run({"accounts", "list", "--json"}).out;
  ASSERT_EQ(Run({"offline", "off"}).status, 0);
  sandbox_.WriteFile("chart.csv", ChartCsv("Q", 600));
  ASSERT_EQ(Run({"accounts", "import", sandbox_.Path("chart.csv")}).status, 0);

  const CliResult sync = sandbox_.RunWithFileSizeLimit({"--user", "ann", "offline", "sync"}, kLimit);
  ExpectError(sync, "0x80045000");
  EXPECT_EQ(sync.err, "error 0x80045000: the ledger file cannot grow past the file size limit: " + local + "\n");
  EXPECT_TRUE(sandbox_.ReadFile("offline.db") == copy) << "the offline copy changed";
  ASSERT_EQ(Run({"offline", "on"}).status, 0);
  EXPECT_EQ(Run({"accounts", "list", "--json"}).out, offline_chart);
  ASSERT_EQ(Run({"offline", "off"}).status, 0);

  const CliResult again = Run({"offline", "sync"});
  EXPECT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(Run({"offline", "on"}).status, 0);
  const CliResult synced = Run({"accounts", "list", "--json", "--filter", "FNumber LIKE 'Q%'"});
  EXPECT_EQ(ParseJson(synced.out).items.size(), 600u) << synced.err;
}

}  // namespace
}  // namespace qxcgl::testing
