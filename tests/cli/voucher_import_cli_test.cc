// qxcgl vouchers import and export: CSV and JSON, all vouchers or none,
// export read back by import, and an import killed half-way.
#include <signal.h>

#include <sstream>

#include "cli/cli_process.h"
#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

// What a run printed, failing the test unless it succeeded.
std::string Output(const CliResult& r) {
  // The output is returned even when the run fails, so the caller's comparison then fails as well.
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST_F(VoucherTest, ImportReadsCsvVouchersInAnyColumnOrder) {
  // A UTF-8 byte-order mark, header names in capitals and in another order, CRLF endings, a quoted
  // field with a comma, doubled quotes, a lowercase d, and amounts with three decimals. Rows
  // sharing a Voucher label form one voucher.
  sandbox_.WriteFile("jan.csv",
                     "\xEF\xBB\xBF" "Voucher,Date,Account,DC,Amount,Explanation,Reference,Group,Number\r\n"
                     "cap,2026-01-05,100201,D,500000,\"收到投资款, 一期\",\"R \"\"1\"\"\",,\r\n"
                     "cap,,4001,C,500000,,,,\r\n"
                     "buy,2026-01-08,1405,D,20000,购入商品,INV-1,转,9\r\n"
                     "buy,2026-01-08,22210101,d,2600.125,,INV-1,转,9\r\n"
                     "buy,,2202,C,22600.125,欠货款,,,\r\n");
  const CliResult r = Run({"vouchers", "import", sandbox_.Path("jan.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Imported 2 vouchers\n");
  EXPECT_EQ(r.err, "");  // no progress bar when standard error is no terminal

  // cap gave no group or number, so it takes group 记 and number 1.
  const Json cap = ShowJson("2026/1/记/1");
  // The doubled quotes inside the quoted field come back as single ones.
  EXPECT_EQ(cap["FReference"].text, "R \"1\"");
  EXPECT_EQ(cap["_Entries"][0]["FExplanation"].text, "收到投资款, 一期");
  EXPECT_EQ(cap["_Entries"].items.size(), 2u);
  const Json buy = ShowJson("2026/1/转/9");
  EXPECT_EQ(buy["FReference"].text, "INV-1");
  // The three decimals of 2600.125 are kept, and 20000 + 2600.125 balances the credit of
  // 22600.125.
  EXPECT_EQ(buy["_Entries"][1]["FAmount"].text, "2600.125");
  EXPECT_EQ(buy["_Entries"][2]["FExplanation"].text, "欠货款");
}

// A JSON voucher names its group by word, by identifier, or by both when
// they agree.
TEST_F(VoucherTest, JsonImportTakesTheGroupByWordOrIdentifier) {
  const std::string lines = R"("_Entries": [{"FAccountNumber": "1001", "FDC": 1, "FAmount": 1},
                                           {"FAccountNumber": "4001", "FDC": 0, "FAmount": 1}])";
  // Three vouchers that name their group by ID 2 alone, by 收 and 2 together, and by 收 alone.
  sandbox_.WriteFile("groups.json", "[{\"FDate\": \"2026-01-07\", \"FGroupID\": 2, " + lines + "},\n" +
                                        "{\"FDate\": \"2026-01-07\", \"FGroup\": \"收\", \"FGroupID\": 2, " + lines +
                                        "},\n{\"FDate\": \"2026-01-07\", \"FGroup\": \"收\", " + lines + "}]");
  ASSERT_EQ(Output(Run({"vouchers", "import", sandbox_.Path("groups.json")})), "Imported 3 vouchers\n");
  // All three land in group 收, numbered 1 to 3 in file order, each with group ID 2.
  for (const char* key : {"2026/1/收/1", "2026/1/收/2", "2026/1/收/3"}) EXPECT_EQ(ShowJson(key)["FGroupID"].number, 2);
}

struct BadImport {
  const char* name;
  std::string text;
  std::string error;  // how the error line starts
  // Makes the test name the case by its name instead of printing its text.
  friend void PrintTo(const BadImport& c, std::ostream* os) { *os << c.name; }
};

class VoucherImportFailureTest : public VoucherTest, public ::testing::WithParamInterface<BadImport> {};

// Two good vouchers come before the bad row: none of them is stored.
TEST_P(VoucherImportFailureTest, ImportsNothingAndNamesTheLine) {
  const BadImport& c = GetParam();
  // A voucher entered first makes the list non-empty, so the comparison below catches a removal as
  // well as an addition.
  Enter("02", {"1001 D 1", "4001 C 1"});
  const std::string before = Run({"vouchers", "list", "--json"}).out;
  sandbox_.WriteFile("bad.txt", c.text);
  const CliResult r = Run({"vouchers", "import", sandbox_.Path("bad.txt")});
  ExpectError(r, "");
  // An rfind at position 0 equal to 0 is a starts-with check.
  EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
  EXPECT_EQ(Run({"vouchers", "list", "--json"}).out, before);
}

const std::string kHeader = "voucher,date,account,dc,amount\n";
const std::string kTwoGood = "a,2026-01-05,1001,D,10\na,,4001,C,10\nb,2026-01-06,1001,D,20\nb,,4001,C,20\n";

INSTANTIATE_TEST_SUITE_P(
    Files, VoucherImportFailureTest,
    ::testing::Values(
        BadImport{"unbalanced_voucher_last", kHeader + kTwoGood + "c,2026-01-07,1001,D,5\nc,,4001,C,6\n",
                  "error 0x80045013: line 6 (voucher c): the voucher does not balance"},
        BadImport{"account_with_sub_accounts", kHeader + kTwoGood + "c,2026-01-07,1002,D,5\nc,,4001,C,5\n",
                  "error 0x80045013: line 6 (voucher c): line 1"},
        BadImport{"unknown_account", kHeader + kTwoGood + "c,2026-01-07,1001,D,5\nc,,9999,C,5\n",
                  "error 0x80045011: line 6 (voucher c)"},
        BadImport{"number_taken", "voucher,date,number,account,dc,amount\nc,2026-01-07,1,1001,D,5\nc,,,4001,C,5\n",
                  "error 0x80045010: line 2 (voucher c)"},
        BadImport{"number_twice_in_the_file",
                  "voucher,date,number,account,dc,amount\nc,2026-01-07,5,1001,D,5\nc,,,4001,C,5\n"
                  "d,2026-01-07,5,1001,D,5\nd,,,4001,C,5\n",
                  "error 0x80045010: line 4 (voucher d)"},
        BadImport{"bad_amount", kHeader + kTwoGood + "c,2026-01-07,1001,D,5.00001\n", "error 5: line 6: the amount"},
        BadImport{"bad_side", kHeader + kTwoGood + "c,2026-01-07,1001,Debit,5\n", "error 5: line 6: dc must be"},
        BadImport{"bad_date", kHeader + kTwoGood + "c,2026-13-07,1001,D,5\n", "error 5: line 6: the date"},
        BadImport{"no_date_on_the_first_row", kHeader + "c,,1001,D,5\n", "error 5: line 2: the first row"},
        BadImport{"date_differs_within_a_voucher", kHeader + "c,2026-01-07,1001,D,5\nc,2026-01-08,4001,C,5\n",
                  "error 5: line 3: the date '2026-01-08' differs"},
        BadImport{"voucher_rows_apart", kHeader + kTwoGood + "a,,1001,D,1\n", "error 5: line 6: voucher a was given"},
        BadImport{"no_voucher_label", kHeader + kTwoGood + ",2026-01-07,1001,D,5\n", "error 5: line 6"},
        BadImport{"unknown_column", "voucher,date,account,dc,amount,colour\n", "error 5: line 1: unknown column"},
        BadImport{"missing_column", "voucher,date,account,amount\n", "error 5: line 1: the header has no dc"},
        BadImport{"column_twice", "voucher,date,account,dc,amount,Amount\n", "error 5: line 1: column amount"},
        BadImport{"short_row", kHeader + kTwoGood + "c,2026-01-07,1001,D\n", "error 5: line 6"},
        BadImport{"unknown_currency",
                  "voucher,date,account,dc,amount,currency\nc,2026-01-07,1001,D,5,XYZ\nc,,4001,C,5,\n",
                  "error 5: line 2 (voucher c, account 1001): the ledger has no currency XYZ"},
        BadImport{"json_exponent", "[{\"FDate\": \"2026-01-07\", \"_Entries\": [\n{\"FAccountNumber\": \"1001\", "
                                   "\"FDC\": 1, \"FAmount\": 1e1}]}]",
                  "error 5: line 2: FAmount must be a number"},
        BadImport{"json_unbalanced",
                  "[{\"FDate\": \"2026-01-07\", \"_Entries\": [{\"FAccountNumber\": \"1001\", \"FDC\": 1, "
                  "\"FAmount\": 1}, {\"FAccountNumber\": \"4001\", \"FDC\": 0, \"FAmount\": 1}]},\n"
                  " {\"FDate\": \"2026-01-07\", \"_Entries\": [{\"FAccountNumber\": \"1001\", \"FDC\": 1, "
                  "\"FAmount\": 1}, {\"FAccountNumber\": \"4001\", \"FDC\": 0, \"FAmount\": 2}]}]",
                  "error 0x80045013: line 2 (voucher 2)"},
        BadImport{"json_group_id_and_word_disagree",
                  "{\"FDate\": \"2026-01-07\", \"FGroup\": \"记\", \"FGroupID\": 2, \"_Entries\": [{\"FAccountNumber\": "
                  "\"1001\", \"FDC\": 1, \"FAmount\": 1}, {\"FAccountNumber\": \"4001\", \"FDC\": 0, \"FAmount\": 1}]}",
                  "error 5: line 1 (voucher 1): the voucher group 记 has the ID 1, not 2 as given"},
        BadImport{"json_unknown_group_id",
                  "{\"FDate\": \"2026-01-07\", \"FGroupID\": 99, \"_Entries\": [{\"FAccountNumber\": "
                  "\"1001\", \"FDC\": 1, \"FAmount\": 1}, {\"FAccountNumber\": \"4001\", \"FDC\": 0, \"FAmount\": 1}]}",
                  "error 0x80045011: line 1 (voucher 1): FGroupID"},
        BadImport{"foreign_amount_not_at_the_rate",
                  "voucher,date,account,dc,amount,currency,amount_for,rate\n"
                  "c,2026-01-07,100203,D,999,USD,100,7.2\nc,,4001,C,999,,,\n",
                  "error 0x80045013: line 2 (voucher c): line 1: 100 USD at the rate 7.2 (*) come to 720 in the "
                  "base currency, not 999"},
        BadImport{"foreign_line_on_a_base_account",
                  "voucher,date,account,dc,amount,currency,amount_for,rate\n"
                  "c,2026-01-07,1001,D,720,USD,100,7.2\nc,,4001,C,720,,,\n",
                  "error 0x80045013: line 2 (voucher c): line 1: account 1001 库存现金 keeps its amounts in RMB "
                  "only, not in USD"},
        BadImport{"csv_unknown_unit",
                  "voucher,date,account,dc,amount,unit,quantity\nc,2026-01-07,1001,D,5,XX,1\nc,,4001,C,5,,\n",
                  "error 5: line 2 (voucher c, account 1001): no unit numbered XX"},
        BadImport{"csv_bad_quantity",
                  "voucher,date,account,dc,amount,unit,quantity\nc,2026-01-07,1001,D,5,PCS,1e3\nc,,4001,C,5,,\n",
                  "error 5: line 2: quantity must be a decimal number, not '1e3'"},
        BadImport{"csv_attachments_differ",
                  "voucher,date,account,dc,amount,attachments\nc,2026-01-07,1001,D,5,2\nc,,4001,C,5,3\n",
                  "error 5: line 3: the attachments '3' differs"},
        BadImport{"json_without_date", "{\"_Entries\": []}", "error 5: line 1: voucher 1 has no FDate"},
        BadImport{"json_malformed", "[{\"FDate\": \"2026-01-07\",\n}]", "error 5: line 2"},
        BadImport{"json_detail_without_codes",
                  "{\"FDate\": \"2026-01-07\", \"_Entries\": [{\"FAccountNumber\": \"1001\", \"FDC\": 1, "
                  "\"FAmount\": 1, \"_Details\": [{\"FItemID\": 3}]}]}",
                  "error 5: line 1: a detail needs FItemClassNumber and FItemNumber"},
        BadImport{"csv_malformed_details",
                  "voucher,date,account,dc,amount,details\nv,2026-01-07,1122,D,1,01\nv,,6001,C,1,\n",
                  "error 5: line 2: details must be CLASS=ITEM codes separated by ';', not '01'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoucherTest, ImportOfAMissingFileFails) {
  // A missing input file fails like any other refused import.
  ExpectError(Run({"vouchers", "import", sandbox_.Path("missing.csv")}), "5");
}

TEST_F(VoucherTest, ExportIsReadBackByImportIntoAFreshLedger) {
  EnterJanuary();
  // Group 收 with number 4, a reference holding a comma, and a quoted explanation all have to
  // survive the CSV export.
  const CliResult foreign =
      Run({"vouchers", "new", "--date", "2026-02-03", "--group", "收", "--number", "4", "--ref", "FX,1", "--line",
           "1001 D 720 \"换汇\"", "--line", "6051 C 720"});
  ASSERT_EQ(foreign.status, 0) << foreign.err;
  // 100 USD at 7.215 comes to 721.5, which matches the amount, so the import is accepted.
  sandbox_.WriteFile("usd.csv",
                     "voucher,date,account,dc,amount,currency,amount_for,rate\n"
                     "u,2026-02-04,100203,D,721.5,USD,100,7.215\nu,,4001,C,721.5,,,\n");
  ASSERT_EQ(Run({"vouchers", "import", sandbox_.Path("usd.csv")}).status, 0);
  ASSERT_EQ(As("bob", {"vouchers", "check", "1"}).status, 0);  // states do not travel

  for (const char* form : {"--csv", "--json"}) {
    SCOPED_TRACE(form);
    std::vector<std::string> args = {"vouchers", "export"};
    if (std::string(form) == "--json") args.push_back("--json");
    const std::string exported = Output(Run(args));
    sandbox_.WriteFile("export.txt", exported);

    const std::string fresh = sandbox_.Path(std::string("fresh") + form + ".qxl");
    ASSERT_EQ(As("carol", {"init", fresh, "--sample", "--year", "2026"}).status, 0);
    const CliResult imported = As("carol", {"--ledger", fresh, "vouchers", "import", sandbox_.Path("export.txt")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Six vouchers: four from January, the foreign-exchange voucher and the USD import.
    EXPECT_EQ(imported.out, "Imported 6 vouchers\n");

    std::vector<std::string> again = {"--ledger", fresh, "vouchers", "export"};
    if (std::string(form) == "--json") {
      // The records differ where the ledger fills in who and which row.
      again.push_back("--json");
      const Json before = ParseJson(exported), after = ParseJson(Output(As("carol", again)));
      ASSERT_EQ(after.items.size(), before.items.size());
      for (size_t i = 0; i < before.items.size(); ++i) {
        for (const char* key : {"FYear", "FPeriod", "FGroup", "FNumber", "FDate", "FReference", "FDebitTotal"})
          EXPECT_EQ(after[i][key].text, before[i][key].text) << i << " " << key;
        // The importing user becomes the preparer in place of the original one.
        EXPECT_EQ(after[i]["FPreparer"].text, "carol");
        EXPECT_FALSE(after[i]["FChecked"].boolean);
        const Json &lines_before = before[i]["_Entries"], &lines_after = after[i]["_Entries"];
        ASSERT_EQ(lines_after.items.size(), lines_before.items.size());
        for (size_t l = 0; l < lines_before.items.size(); ++l) {
          for (const char* key : {"FAccountNumber", "FDC", "FAmount", "FExplanation", "FCurrencyNumber",
                                  "FAmountFor", "FExchangeRate"})
            EXPECT_EQ(lines_after[l][key].text, lines_before[l][key].text) << i << "/" << l << " " << key;
        }
      }
    } else {
      EXPECT_EQ(Output(As("carol", again)), exported);
    }
  }
}

// Every field a voucher carries travels from an export through an import
// into a fresh ledger: the fresh ledger's export is the first one, in CSV
// and in JSON alike. Texts that a spreadsheet would run as formulas are
// written after a quote and read back without it.
TEST_F(VoucherTest, ExportThenImportKeepsEveryFieldOfAVoucher) {
  // Lets the ledger's lines carry everything: 1405 keeps quantities in the
  // unit group 数量组 and 1122 is analysed by customer (item class 01).
  const auto let_lines_carry_everything = [&](const std::string& ledger) {
    for (const char* change : {"1405 Quantities=True UnitGroupID=1", "1122 ItemClasses=01"}) {
      std::vector<std::string> args = {"--ledger", ledger, "accounts", "set"};
      // Splits each change on spaces into separate arguments for accounts set.
      for (std::istringstream words(change); !words.eof();) args.emplace_back(), words >> args.back();
      const CliResult r = Run(args);
      ASSERT_EQ(r.status, 0) << r.err;
    }
  };
  let_lines_carry_everything(sandbox_.ledger());
  // In q, 0.1 PCS at 3 gives 0.3. In fx, the debit of 721.5 is 100 USD at 7.215, and the credits
  // 120.5 (2.5 BOX at 48.2) and 601 add up to it. Texts that start with =, -, + or @ test the
  // spreadsheet quoting.
  sandbox_.WriteFile("all.csv",
                     "voucher,date,group,number,reference,attachments,trans_date,handler,foot_note,account,dc,amount,"
                     "explanation,currency,amount_for,rate,unit,quantity,unit_price,settle_type,settle_no,trans_no,"
                     "cash_flow,details\n"
                     "q,2026-01-08,,1,,,,,,1405,D,0.3,,,,,PCS,0.1,3,,,,,\n"
                     "q,,,,,,,,,1001,C,0.3,@,,,,,,,,,,,\n"
                     "fx,2026-01-07,收,5,=SUM(A1),3,2025-12-30,王 五,附注,100203,D,721.5,'-换汇 ,USD,100,7.215,,,,01,"
                     " ZP 1 ,T-9,1101,\n"
                     "fx,,,,,,,,,1405,C,120.5,''@进货,,,,BOX,2.5,48.2,,,+8,,\n"
                     "fx,,,,,,,,,1122,C,601,'x,,,,,,,,,,,01=C001\n");
  ASSERT_EQ(Output(Run({"vouchers", "import", sandbox_.Path("all.csv")})), "Imported 2 vouchers\n");

  const Json fx = ShowJson("2026/1/收/5");
  // The quote in front of =SUM(A1) is dropped on import.
  EXPECT_EQ(fx["FReference"].text, "=SUM(A1)");
  EXPECT_EQ(fx["FAttachments"].number, 3);
  EXPECT_EQ(fx["FTransDate"].text, "2025-12-30");
  EXPECT_EQ(fx["FHandler"].text, "王 五");
  EXPECT_EQ(fx["FFootNote"].text, "附注");
  const Json& lines = fx["_Entries"];
  // The leading quote is dropped from '-换汇, and the trailing blank is kept.
  EXPECT_EQ(lines[0]["FExplanation"].text, "-换汇 ");
  EXPECT_EQ(lines[0]["FSettleNo"].text, " ZP 1 ");
  EXPECT_EQ(lines[0]["FTransNo"].text, "T-9");
  EXPECT_EQ(lines[0]["FCashFlowItem"].number, 1101);
  // Only one of the two leading quotes is dropped.
  EXPECT_EQ(lines[1]["FExplanation"].text, "'@进货");
  EXPECT_EQ(lines[1]["FQuantity"].number, 2.5);
  EXPECT_EQ(lines[1]["FUnitPrice"].number, 48.2);
  // +8 came in without a quote and is kept as given.
  EXPECT_EQ(lines[1]["FTransNo"].text, "+8");
  // x starts no formula, so its quote stays part of the text.
  EXPECT_EQ(lines[2]["FExplanation"].text, "'x");
  EXPECT_EQ(lines[2]["_Details"][0]["FItemNumber"].text, "C001");

  for (const std::string form : {"csv", "json"}) {
    SCOPED_TRACE(form);
    std::vector<std::string> args = {"vouchers", "export"};
    if (form == "json") args.push_back("--json");
    const std::string exported = Output(Run(args));
    sandbox_.WriteFile("export." + form, exported);
    // The fresh ledger is made as the sandbox's was.
    const std::string fresh = sandbox_.Path("fresh-" + form + ".qxl");
    ASSERT_EQ(Run({"init", fresh, "--sample", "--year", "2026"}).status, 0);
    // The fresh ledger gets a second user, as SetUp gave the sandbox one. Together with the
    // account changes, this lets its export match exactly.
    ASSERT_EQ(Run({"--ledger", fresh, "users", "add", "bob"}).status, 0);
    let_lines_carry_everything(fresh);
    EXPECT_EQ(Output(Run({"--ledger", fresh, "vouchers", "import", sandbox_.Path("export." + form)})),
              "Imported 2 vouchers\n");
    args.insert(args.begin(), {"--ledger", fresh});
    // The same export arguments, pointed at the fresh ledger, must give back the first export byte
    // for byte.
    EXPECT_EQ(Output(Run(args)), exported);
  }
  const std::string exported = sandbox_.ReadFile("export.csv");
  // On export, a quote goes back before =SUM(A1) and +8, and texts with leading or trailing blanks
  // are wrapped in quotes. Amounts take two decimals (721.50, 100.00), while quantity and price do
  // not. Rows end with CRLF.
  for (const char* row : {",'=SUM(A1),3,2025-12-30,王 五,附注,100203,D,721.50,\"'-换汇 \",USD,100.00,7.215,,,,01,"
                          "\" ZP 1 \",T-9,1101,\r\n",
                          ",1405,C,120.50,''@进货,,,,BOX,2.5,48.2,,,'+8,,\r\n",
                          ",1405,D,0.30,,,,,PCS,0.1,3,,,,,\r\n"}) {
    EXPECT_NE(exported.find(row), std::string::npos) << row << "\n" << exported;
  }
}

TEST_F(VoucherTest, ExportNarrowsByPeriodAndWritesTheImportHeader) {
  EnterJanuary();
  const CliResult r = Run({"vouchers", "export", "--period", "1", "--filter", "FReference = 'SO-0115'"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The header has the same columns import reads. The voucher label is the voucher's full key, the
  // voucher fields fill only its first row, and amounts carry two decimals.
  EXPECT_EQ(r.out,
            "voucher,date,group,number,reference,attachments,trans_date,handler,foot_note,account,dc,amount,"
            "explanation,currency,amount_for,rate,unit,quantity,unit_price,settle_type,settle_no,trans_no,cash_flow,"
            "details\r\n"
            "2026/1/记/3,2026-01-15,记,3,SO-0115,,,,,1122,D,33900.00,销售商品,,,,,,,,,,,\r\n"
            "2026/1/记/3,,,,,,,,,6001,C,30000.00,,,,,,,,,,,,\r\n"
            "2026/1/记/3,,,,,,,,,22210102,C,3900.00,,,,,,,,,,,,\r\n");
}

// A large import killed by SIGKILL while it saves: the ledger keeps what it
// had before and nothing of the import, and verifies as sound.
TEST_F(VoucherTest, ImportKilledWhileSavingLeavesTheLedgerAsItWas) {
  // One voucher saved beforehand gives the killed import something to spare or wrongly lose.
  Enter("02", {"1001 D 1", "4001 C 1"});
  // Enough vouchers that their progress fills the terminal: once the test
  // stops reading, the import blocks half-way through its saves.
  constexpr int kVouchers = 3000;
  std::ostringstream csv;
  csv << "voucher,date,account,dc,amount,explanation\n";
  for (int i = 0; i < kVouchers; ++i) {
    // Days cycle through 01 to 28, zero-padded. For example, i = 8 gives day 09. Voucher i
    // balances i + 1.25 on both sides, so voucher 0 carries 1.25.
    csv << i << ",2026-01-" << (i % 28 + 1 < 10 ? "0" : "") << i % 28 + 1 << ",1001,D," << i + 1 << ".25,现金\n"
        << i << ",,4001,C," << i + 1 << ".25,\n";
  }
  sandbox_.WriteFile("big.csv", csv.str());
  std::map<std::string, std::string> env = sandbox_.env();
  // Run under a terminal, the import draws its progress, and the test can wait on that text.
  TerminalRun run({"--user", "ann", "vouchers", "import", sandbox_.Path("big.csv")}, env, sandbox_.Path("big.out"));
  // Seeing "Saving [" means the save has begun, so the kill lands during it.
  ASSERT_TRUE(run.WaitForText("Saving [")) << "the import ended before it saved";
  EXPECT_EQ(run.Kill(), -1);

  const Json rows = ListJson();
  // Only the voucher entered before the import remains.
  ASSERT_EQ(rows.items.size(), 1u);  // what was there before, nothing of the import
  for (const Json& row : rows.items) {
    const Json voucher = ShowJson(std::to_string(static_cast<int>(row["FVoucherID"].number)));
    EXPECT_EQ(voucher["_Entries"].items.size(), 2u);
  }
  const CliResult check = Run({"check"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "ok\n");
  // The ledger takes new work as before.
  Enter("03", {"1001 D 2", "4001 C 2"});
  // The next voucher gets number 2, so the killed import used up no voucher numbers.
  EXPECT_EQ(ListJson().items.back()["FNumber"].number, 2);
}

}  // namespace
}  // namespace qxcgl::testing
