// qxcgl groups and qxcgl templates: voucher groups with their account
// rules, and templates saved from vouchers and used to start new ones.
#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

using GroupsTest = VoucherTest;

TEST_F(GroupsTest, GroupsAreAddedChangedAndRemovedAndKeepTheirRules) {
  const CliResult list = Run({"groups", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  // Only the relative order of the built-in groups is checked, not the whole listing.
  EXPECT_LT(list.out.find("记"), list.out.find("收"));
  EXPECT_LT(list.out.find("付"), list.out.find("转"));

  // DRange and NCRange are given as ranges of account numbers, such as "1001-1012" or a single
  // number.
  const CliResult added = Run({"groups", "add", "调", "DRange=1001-1012", "NCRange=2202"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("1001-1012"), std::string::npos);
  // set replaces DRange alone, and NCRange keeps the value given to add.
  ASSERT_EQ(Run({"groups", "set", "调", "DRange=1002"}).status, 0);
  const Json group = ParseJson(Run({"groups", "show", "调", "--json"}).out);
  EXPECT_EQ(group["FDRange"].text, "1002");
  EXPECT_EQ(group["FNCRange"].text, "2202");

  // 收 takes vouchers that debit cash or bank, and no others.
  const CliResult refused =
      Run({"vouchers", "new", "--group", "收", "--date", "2026-01-06", "--line", "660201 D 80", "--line", "1001 C 80"});
  // The debit line is on 660201, outside 收's DRange of 1001,1002, so the save is refused with
  // status 1 and the message names the rule.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("a voucher of group 收 needs a debit line on 1001,1002 (DRange)"), std::string::npos)
      << refused.err;
  // A debit on 100201 is accepted under the 1002 entry of the range.
  const CliResult kept =
      Run({"vouchers", "new", "--group", "收", "--date", "2026-01-06", "--line", "100201 D 80", "--line", "6001 C 80"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  // Voucher numbers read year/period/group/number, and this is the first 收 voucher of January
  // 2026.
  EXPECT_NE(kept.out.find("2026/1/收/1"), std::string::npos);

  // The group list is captured so the end can show that none of the failing commands below changed
  // it.
  const std::string before = Run({"groups", "list"}).out;
  const BadCommand bad[] = {
      {"a word in use", {"groups", "add", "调"}, 1, "error 457: the name 调 belongs to another voucher group"},
      {"a malformed range", {"groups", "add", "坏", "CRange=1001,,1002"}, 1, "error 0x80045013: the CRange"},
      {"a range backwards", {"groups", "set", "调", "DRange=1012-1001"}, 1, "error 0x80045013"},
      {"a group in use", {"groups", "rm", "收"}, 1, "error 0x80045011: voucher group 收 is used by vouchers"},
      {"an unknown group", {"groups", "rm", "无"}, 1, "error 5: no voucher group named 无"},
  };
  for (const BadCommand& c : bad) {
    SCOPED_TRACE(c.name);
    ExpectFailure(Run(c.args), c);
  }
  EXPECT_EQ(Run({"groups", "list"}).out, before);
  // 调 can be removed because no voucher uses it.
  const CliResult removed = Run({"groups", "rm", "调"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Removed voucher group 调\n");
}

using TemplatesTest = VoucherTest;

TEST_F(TemplatesTest, ATemplateSavedFromAVoucherStartsNewOnes) {
  // The saves below read vouchers 2026/1/记/2 and 2026/1/记/4, which the test expects to exist after
  // this call.
  EnterJanuary();
  // --no-amounts keeps each line's account but stores an amount of 0, as _Entries[2] shows. The
  // reference is copied from the voucher.
  const CliResult saved = Run({"templates", "save", "进货", "--from", "2026/1/记/2", "--no-amounts"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "Saved voucher template 进货 (3 lines, from voucher 2026/1/记/2)\n");
  const Json pattern = ParseJson(Run({"templates", "show", "进货", "--json"}).out);
  ASSERT_EQ(pattern["_Entries"].items.size(), 3u);
  EXPECT_EQ(pattern["_Entries"][1]["FAccountNumber"].text, "22210101");
  EXPECT_EQ(pattern["_Entries"][2]["FAmount"].number, 0);
  EXPECT_EQ(pattern["FReference"].text, "INV-0108");

  // --amount N=AMOUNT fills line N counting from 1, so 3=113 lands in _Entries[2]. The group and
  // reference come from the template.
  const CliResult entered = Run({"vouchers", "new", "--template", "进货", "--date", "2026-01-09", "--amount", "1=100",
                                 "--amount", "2=13", "--amount", "3=113", "--json"});
  ASSERT_EQ(entered.status, 0) << entered.err;
  const Json voucher = ParseJson(entered.out);
  EXPECT_EQ(voucher["FGroup"].text, "记");
  EXPECT_EQ(voucher["FReference"].text, "INV-0108");
  EXPECT_EQ(voucher["_Entries"][0]["FExplanation"].text, "购入商品");
  EXPECT_EQ(voucher["_Entries"][2]["FAccountNumber"].text, "2202");
  EXPECT_EQ(voucher["_Entries"][2]["FAmount"].number, 113);

  // Saving under the same name replaces the lines; amounts stay unless
  // --no-amounts is given, and a template with amounts needs no --amount.
  ASSERT_EQ(Run({"templates", "save", "进货", "--from", "2026/1/记/4"}).status, 0);
  // The template now holds amounts, so no --amount is given, and the new voucher carries voucher
  // 4's debit total of 1234.5678.
  const CliResult again = Run({"vouchers", "new", "--template", "进货", "--date", "2026-01-21"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ShowJson("2026/1/记/6")["FDebitTotal"].text, "1234.5678");
  EXPECT_NE(Run({"templates", "list"}).out.find("进货"), std::string::npos);

  // --from also takes a plain voucher ID. The errors below show that the template 空 has two lines.
  ASSERT_EQ(Run({"templates", "save", "空", "--from", "1", "--no-amounts"}).status, 0);
  const int vouchers = static_cast<int>(ListJson().items.size());
  // Status 2 marks usage errors: --line together with a template, --amount without one, or a line
  // index that is not a number. Status 1 marks a line with no amount (named by its number) and an
  // index past the template's two lines.
  const BadCommand bad[] = {
      {"a line left open", {"vouchers", "new", "--template", "空", "--date", "2026-01-09", "--amount", "1=5"}, 1,
       "error 5: line 2 of template 空 has no amount: give --amount 2=AMOUNT"},
      {"a line the template lacks",
       {"vouchers", "new", "--template", "空", "--date", "2026-01-09", "--amount", "3=5"}, 1,
       "error 5: --amount 3=...: template 空 has 2 lines"},
      {"an unknown template", {"vouchers", "new", "--template", "无", "--date", "2026-01-09"}, 1,
       "error 5: no voucher template named 无"},
      {"lines and a template", {"vouchers", "new", "--template", "空", "--date", "2026-01-09", "--line", "1001 D 1"}, 2, ""},
      {"amounts without a template", {"vouchers", "new", "--date", "2026-01-09", "--amount", "1=5"}, 2, ""},
      {"a malformed amount", {"vouchers", "new", "--template", "空", "--date", "2026-01-09", "--amount", "x=5"}, 2, ""},
      {"a voucher that is not there", {"templates", "save", "新", "--from", "2026/1/记/99"}, 1,
       "error 5: no voucher 2026/1/记/99"},
  };
  for (const BadCommand& c : bad) {
    SCOPED_TRACE(c.name);
    ExpectFailure(Run(c.args), c);
  }
  // The voucher count is unchanged, so no failing command saved a voucher.
  EXPECT_EQ(static_cast<int>(ListJson().items.size()), vouchers);

  ASSERT_EQ(Run({"templates", "rm", "空"}).status, 0);
  // The args field is left empty because the command is run directly. Only the status and error
  // text are compared.
  ExpectFailure(Run({"templates", "rm", "空"}), {"gone", {}, 1, "error 5: no voucher template named 空"});
}

}  // namespace
}  // namespace qxcgl::testing
