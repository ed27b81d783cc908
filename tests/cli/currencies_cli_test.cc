// qxcgl currencies list | show | add | set | rm | export on a sample ledger.
#include "cli/cli_fixture.h"

namespace qxcgl::testing {
namespace {

class CliCurrencyTest : public CliTest {
 protected:
  // The exit status is checked but the output is parsed either way, so a failed run still returns
  // whatever JSON came out.
  Json Show(const std::string& number) const {
    const CliResult r = Run({"currencies", "show", number, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJson(r.out);
  }
};

TEST_F(CliCurrencyTest, ListShowsTheBaseCurrency) {
  const CliResult r = Run({"currencies", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 checks that the output starts with this space-padded header row.
  EXPECT_EQ(r.out.rfind("ID  Number  Name    Rate  Operator  Scale  Fixed  Base\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" RMB     人民币     1  *             2      0  True\n"), std::string::npos) << r.out;

  // --filter and --sort take expressions over the F-prefixed members. The test expects exactly two
  // currencies with a rate above 5, ordered USD then EUR by descending number.
  const CliResult json =
      Run({"currencies", "list", "--json", "--filter", "FExchangeRate > 5", "--sort", "FNumber DESC"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json rows = ParseJson(json.out);
  // The size is asserted first so rows[1] is never read from a shorter array.
  ASSERT_EQ(rows.items.size(), 2u);
  EXPECT_EQ(rows[0]["FNumber"].text, "USD");
  EXPECT_EQ(rows[1]["FNumber"].text, "EUR");
}

TEST_F(CliCurrencyTest, AddSetAndRemove) {
  // The code is given in lower case and stored upper case, as Show("GBP") finds it. Members are
  // given as Name=Value assignments, and add prints the new row in the list layout.
  const CliResult add = Run({"currencies", "add", "gbp", "英镑", "ExchangeRate=9.1", "Operator=*", "Scalex=4"});
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_NE(add.out.find(" GBP     英镑   9.1  *             4      0  False\n"), std::string::npos) << add.out;
  const Json gbp = Show("GBP");
  EXPECT_EQ(gbp["FName"].text, "英镑");
  EXPECT_EQ(gbp["FExchangeRate"].number, 9.1);
  EXPECT_EQ(gbp["FScale"].number, 4);

  // Both the code (usd) and the member name (operator) are accepted in lower case.
  ASSERT_EQ(Run({"currencies", "set", "usd", "ExchangeRate=7.2", "operator=/"}).status, 0);
  const Json usd = Show("USD");
  EXPECT_EQ(usd["FExchangeRate"].number, 7.2);
  EXPECT_EQ(usd["FOperator"].text, "/");
  // set changes only the members it names, so the name stays 美元.
  EXPECT_EQ(usd["FName"].text, "美元");

  const CliResult rm = Run({"currencies", "rm", "GBP"});
  ASSERT_EQ(rm.status, 0) << rm.err;
  EXPECT_EQ(rm.out, "Removed currency GBP\n");
  // Once the currency is removed, show fails with error 5.
  ExpectError(Run({"currencies", "show", "GBP"}), "5");
}

TEST_F(CliCurrencyTest, ExportWritesEveryCurrency) {
  const CliResult csv = Run({"currencies", "export", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The export header and each row end in CRLF. USD's UUID field is empty, so its row ends in a
  // comma.
  EXPECT_EQ(csv.out.rfind("Number,Name,Scalex,Operator,ExchangeRate,FixRate,UUID\r\n", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find("\r\nUSD,美元,2,*,7.1,0,\r\n"), std::string::npos) << csv.out;

  const CliResult json = Run({"currencies", "export", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(ParseJson(json.out).items.size(), 4u);
}

// A currency that an account uses stays, and so does the account.
TEST_F(CliCurrencyTest, CurrencyInUseCannotBeRemoved) {
  // The account below refers to the new currency by the FCurrencyID that show reports, carried as
  // text.
  ASSERT_EQ(Run({"currencies", "add", "GBP", "英镑"}).status, 0);
  const std::string id = Show("GBP")["FCurrencyID"].text;
  ASSERT_EQ(Run({"accounts", "add", "1901", "英镑存款", "CurrencyID=" + id}).status, 0);
  // The JSON export taken before the rm is compared after it to show the refused removal left
  // every currency as it was.
  const std::string before = Run({"currencies", "export", "--json"}).out;

  const CliResult rm = Run({"currencies", "rm", "GBP"});
  // The refusal has its own error number, and the message names the account that holds the
  // currency.
  ExpectError(rm, "0x80045011");
  EXPECT_NE(rm.err.find("used by account 1901"), std::string::npos) << rm.err;
  EXPECT_EQ(Run({"currencies", "export", "--json"}).out, before);
  EXPECT_EQ(ShowJson("1901")["FCurrencyID"].text, id);
}

// Each BadCommand gives a case name, the arguments, the exit status expected and the start of the
// error text expected.
class CliCurrencyFailureTest : public CliTest, public ::testing::WithParamInterface<BadCommand> {};

TEST_P(CliCurrencyFailureTest, ReportsAndChangesNothing) {
  const BadCommand& c = GetParam();
  // The export before and after the failing run must match, so no failure may leave a partial
  // change.
  const std::string before = Run({"currencies", "export", "--json"}).out;
  ExpectFailure(Run(c.args), c);
  EXPECT_EQ(Run({"currencies", "export", "--json"}).out, before);
}

// Status 2 with empty text marks usage errors: a missing name, a missing assignment or an unknown
// verb. Status 1 cases carry numbered errors. A zero rate gets 380 but a negative one gets
// 0x80045013. A code that differs from an existing one only in case ("usd") gets 457. Unknown and
// read-only members both get 438.
INSTANTIATE_TEST_SUITE_P(
    Currencies, CliCurrencyFailureTest,
    ::testing::Values(
        BadCommand{"code_longer_than_3", {"currencies", "add", "ABCD", "x"}, 1, "error 380: Number: "},
        BadCommand{"code_with_chinese_letters", {"currencies", "add", "美元", "x"}, 1, "error 380: Number: "},
        BadCommand{"code_with_accented_letter", {"currencies", "add", "É", "x"}, 1, "error 380: Number: "},
        BadCommand{"code_with_a_dash", {"currencies", "add", "U-S", "x"}, 1, "error 380: Number: "},
        BadCommand{"set_code_too_long", {"currencies", "set", "USD", "Number=USDX"}, 1, "error 380: Number: "},
        BadCommand{"code_of_another_currency", {"currencies", "add", "usd", "x"}, 1, "error 457: "},
        BadCommand{"rate_0", {"currencies", "add", "JPY", "x", "ExchangeRate=0"}, 1, "error 380: ExchangeRate: "},
        BadCommand{"rate_negative", {"currencies", "add", "JPY", "x", "ExchangeRate=-0.5"}, 1, "error 0x80045013: "},
        BadCommand{"set_rate_0", {"currencies", "set", "USD", "ExchangeRate=0"}, 1, "error 380: ExchangeRate: "},
        BadCommand{"set_rate_negative", {"currencies", "set", "USD", "ExchangeRate=-7"}, 1, "error 0x80045013: "},
        BadCommand{"rate_not_a_number", {"currencies", "set", "USD", "ExchangeRate=high"}, 1, "error 13: "},
        BadCommand{"unknown_operator", {"currencies", "set", "USD", "Operator=x"}, 1, "error 380: Operator: "},
        BadCommand{"base_currency_keeps_rate_1",
                   {"currencies", "set", "RMB", "ExchangeRate=2"},
                   1,
                   "error 0x80045013: currency RMB is the base currency"},
        BadCommand{"remove_base_currency",
                   {"currencies", "rm", "RMB"},
                   1,
                   "error 0x80045013: currency RMB is the base currency and cannot be deleted"},
        BadCommand{"remove_unknown", {"currencies", "rm", "XYZ"}, 1, "error 5: no currency numbered XYZ"},
        BadCommand{"unknown_member", {"currencies", "set", "USD", "Colour=red"}, 1, "error 438: "},
        BadCommand{"read_only_member", {"currencies", "set", "USD", "MulExchangeRate=2"}, 1, "error 438: "},
        BadCommand{"add_without_name", {"currencies", "add", "JPY"}, 2, ""},
        BadCommand{"set_without_assignment", {"currencies", "set", "USD"}, 2, ""},
        BadCommand{"unknown_verb", {"currencies", "rename", "USD"}, 2, ""}),
    BadCommandName);

}  // namespace
}  // namespace qxcgl::testing
