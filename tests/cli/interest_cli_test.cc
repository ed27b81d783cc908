// qxcgl interest: the interest of the internal accounts, reckoned and
// booked.
#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

// The sample's internal account A001 on 201101 earns 1.5% a year of 360
// days from 2026-01-01, booked to 6411. 10000 on deposit for the 10 days
// 01-01..01-10: 100000 balance-days x 1.5 / 100 / 360 = 4.1666... -> 4.17.
TEST_F(VoucherTest, InterestIsReckonedPostedAndNotReckonedBackwards) {
  Enter("01", {"100201 D 10000", "201101 C 10000"});
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);

  const CliResult reckoned = Run({"interest", "--to", "2026-01-11"});
  ASSERT_EQ(reckoned.status, 0) << reckoned.err;
  EXPECT_NE(reckoned.out.find("A001  一分公司  2026-01-01  2026-01-11    10     100000.00  1.5%/年360      4.17"),
            std::string::npos)
      << reckoned.out;
  const Json json = ParseJson(Run({"interest", "--to", "2026-01-11", "--json"}).out);
  ASSERT_EQ(json["lines"].items.size(), 1u);
  EXPECT_EQ(json["lines"][0]["interest"].text, "4.17");
  EXPECT_EQ(json["lines"][0]["balance_days"].text, "100000");

  const CliResult posted = Run({"interest", "--to", "2026-01-11", "--post"});
  ASSERT_EQ(posted.status, 0) << posted.err;
  EXPECT_NE(posted.out.find("Saved voucher 2026/1/记/2\n"), std::string::npos) << posted.out;
  EXPECT_EQ(ShowJson("2026/1/记/2")["FPosted"].boolean, false);
  EXPECT_EQ(Run({"check"}).out, "ok\n");

  const CliResult earlier = Run({"interest", "--to", "2026-01-05"});
  ExpectError(earlier, "5");
  EXPECT_EQ(earlier.err,
            "error 5: cannot reckon interest to 2026-01-05: internal account A001 has its interest reckoned up to "
            "its last interest date 2026-01-11\n");
  ExpectUsageError(Run({"interest"}));
}

}  // namespace
}  // namespace qxcgl::testing
