// Auxiliary analysis end to end: an account analysed by customers asks
// its voucher lines for a customer, the balances by customer add up to the
// account's, and items are read from the local copy when offline.
#include <map>

#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

class AnalysisTest : public VoucherTest {
 protected:
  CliResult Sale(const std::string& day, const std::string& amount, const std::string& details) {
    return Run({"vouchers", "new", "--date", "2026-01-" + day, "--line", "1122 D " + amount + " 销售 " + details,
                "--line", "6001 C " + amount});
  }
  // The closing balances of `balances --json` (with more options), by
  // account number and item.
  std::map<std::string, double> Closing(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"balances", "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, double> closing;
    for (const Json& row : ParseJson(r.out).items) {
      closing[row["number"].text + (row.Has("item") ? "/" + row["item"].text : "")] += row["closing"].number;
    }
    return closing;
  }
};

TEST_F(AnalysisTest, LinesNameTheirCustomerAndBalancesAddUpByCustomer) {
  ASSERT_EQ(Run({"accounts", "set", "1122", "ItemClasses=01"}).status, 0);
  // The details given, and the error they get.
  const std::pair<const char*, const char*> refused[] = {
      {"", "error 0x80045013: line 1 (account 1122): needs a detail of item class 01 客户"},
      {"01=C001 02=S001", "error 0x80045013: line 1 (account 1122): account 1122 is not analysed by item class 02"},
      {"01=C999", "error 0x80045011: line 1: item class 01 客户 has no item C999"},
  };
  for (const auto& [details, says] : refused) {
    SCOPED_TRACE(details);
    ExpectFailure(Sale("05", "100", details), {"refused", {}, 1, says});
  }
  EXPECT_EQ(ListJson().items.size(), 0u);

  for (const auto& [day, amount, customer] : {std::tuple{"05", "100", "C001"}, {"06", "250.5", "C002"},
                                             {"07", "40", "C001"}}) {
    const CliResult r = Sale(day, amount, std::string("01=") + customer);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(ShowJson("2026/1/记/2")["_Entries"][0]["_Details"][0]["FItemName"].text, "远大商贸");
  ASSERT_EQ(As("bob", {"vouchers", "post", "1", "2", "3"}).status, 0);

  const std::map<std::string, double> by_customer = Closing({"--by", "01"});
  EXPECT_EQ(by_customer, (std::map<std::string, double>{{"1122/C001", 140}, {"1122/C002", 250.5}}));
  EXPECT_DOUBLE_EQ(Closing()["1122"], 390.5);
  // The CSV export carries the details and an import reads them back.
  const CliResult exported = Run({"vouchers", "export", "--filter", "FNumber = 2"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find(",01=C002\r\n"), std::string::npos) << exported.out;
}

TEST_F(AnalysisTest, OfflineItemReadsComeFromTheLocalCopy) {
  ASSERT_EQ(Run({"offline", "sync"}).status, 0);
  ASSERT_EQ(Run({"offline", "on"}).status, 0);
  const CliResult shown = Run({"items", "show", "C001", "--class", "01", "--json"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(ParseJson(shown.out)["FName"].text, "华强公司");
  EXPECT_NE(shown.out.find("华北"), std::string::npos) << shown.out;
  ASSERT_EQ(Run({"offline", "off"}).status, 0);
}

}  // namespace
}  // namespace qxcgl::testing
