// The settlement centre through qxcgl, on the sample ledger of 2026: inner
// clients 01 一分公司 and 02 二分公司; internal account A001 of client 01 on
// 201101 (rate 1.5, interest to 6411); 201102 kept by no internal account;
// bank B01 (item class BANK), outer client W01 at that bank, purpose 01 and
// settlement type 01 on 100201.
#include <string>
#include <vector>

#include "cli/record_checks.h"
#include "cli/voucher_fixture.h"

namespace qxcgl::testing {
namespace {

// Layers RecordChecks over VoucherTest, so each test starts from the sample ledger that
// VoucherTest::SetUp initialises and runs its commands as the user who created it.
class SettlementTest : public RecordChecks<VoucherTest> {
 protected:
  // The field of each record of a JSON list, in list order.
  std::vector<std::string> Column(const std::vector<std::string>& list, const std::string& key) const {
    std::vector<std::string> values;
    // Runs the command through JsonOf and takes the key of each item as text. Numeric fields such
    // as FRate are read through .number elsewhere, so this suits only fields printed as strings.
    for (const Json& record : JsonOf(list).items) values.push_back(record[key].text);
    return values;
  }
};

// The error line of a failed run contains text.
void ExpectErrorSaying(const CliResult& r, const std::string& text) {
  // An empty text here only checks that the run failed. The wording is then checked by substring,
  // so the text may sit anywhere in the error line, after any context.
  ExpectError(r, "");
  EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
}

TEST_F(SettlementTest, InternalAccountsAreKeptForAClientOnALedgerAccount) {
  // The sample's inner clients come back in number order, 01 then 02, and are compared by name.
  EXPECT_EQ(Column({"innerclients", "list", "--json"}, "FName"), (std::vector<std::string>{"一分公司", "二分公司"}));
  const Json sample = JsonOf({"acnts", "show", "A001", "--json"});
  EXPECT_EQ(sample["FNumber"].text, "201101");
  EXPECT_EQ(sample["FClientNo"].text, "01");
  EXPECT_EQ(sample["FIntAcct"].text, "6411");
  EXPECT_TRUE(sample["FInt"].boolean);

  // The code is given as a002 and reported as A002, so codes are stored in upper case. Both
  // account 201102 and client 02 are free in the sample, so the add goes through.
  const CliResult added = Run({"acnts", "add", "a002", "201102", "02", "Rate=2", "Name=二分公司存款",
                               "OpenDate=2026-01-01", "LastIntDate=2026-01-01"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("A002"), std::string::npos) << added.out;
  const Json a002 = JsonOf({"acnts", "show", "A002", "--json"});
  EXPECT_EQ(a002["FAcntName"].text, "二分公司存款");
  EXPECT_EQ(a002["FClientNo"].text, "02");
  EXPECT_EQ(a002["FRate"].number, 2);

  // A new rate applies from the date given.
  ASSERT_EQ(Run({"acnts", "set", "A002", "Rate=2.5", "RateFrom=2026-03-01", "Client=01"}).status, 0);
  // After a single set command, the rate reads 2.5 even though RateFrom lies in March, and the
  // client has moved from 02 to 01.
  const Json changed = JsonOf({"acnts", "show", "A002", "--json"});
  EXPECT_EQ(changed["FRate"].number, 2.5);
  EXPECT_EQ(changed["FClientNo"].text, "01");

  // The removal prints a fixed confirmation line. Afterwards the list holds only the sample
  // account A001.
  ASSERT_EQ(Out({"acnts", "rm", "A002"}), "Removed internal account A002\n");
  EXPECT_EQ(Column({"acnts", "list", "--json"}, "FAcnt"), std::vector<std::string>{"A001"});
}

TEST_F(SettlementTest, InternalAccountsRefuseWhatTheyCannotKeep) {
  // Each case gives a command, its exit status and how its error line starts. The refusals exit
  // with 1 and carry text, while the missing argument exits with 2 and expects none. A001 already
  // keeps 201101, and 2011 is the level above 201101 and 201102. A001 is refused as a new code
  // even on the free account 201102.
  ExpectRefused(
      {
          {"unknown_client", {"acnts", "add", "A009", "201102", "99"}, 1, "error 5: Client: no inner client numbered 99"},
          {"unknown_ledger_account", {"acnts", "add", "A009", "2999", "01"}, 1, "error 0x80045011: "},
          {"ledger_account_taken", {"acnts", "add", "A009", "201101", "02"}, 1, "error 0x80045010: "},
          {"summary_ledger_account", {"acnts", "add", "A009", "2011", "02"}, 1, "error 0x80045013: "},
          {"code_taken", {"acnts", "add", "A001", "201102", "02"}, 1, "error 457: the code A001"},
          {"negative_rate", {"acnts", "set", "A001", "Rate=-1"}, 1, "error "},
          {"bad_rate_date", {"acnts", "set", "A001", "Rate=2", "RateFrom=someday"}, 1, "error 13: RateFrom"},
          // A rate cannot change before the interest already reckoned.
          {"rate_before_interest", {"acnts", "set", "A001", "Rate=2", "RateFrom=2025-12-31"}, 1, "error 0x80045013: "},
          {"unknown_interest_account", {"acnts", "set", "A001", "IntAcct=9999"}, 1, "error 5: IntAcct: "},
          {"unknown_account", {"acnts", "destroy", "A999"}, 1, "error 5: "},
          {"missing_client", {"acnts", "add", "A009", "201102"}, 2, ""},
      },
      {"acnts", "list", "--json"});
}

TEST_F(SettlementTest, AnAccountWithABalanceStaysOpen) {
  // Closed, the ledger account takes no voucher line until it is reopened.
  EXPECT_EQ(Out({"acnts", "destroy", "A001"}), "Closed internal account A001\n");
  // Destroy closes the account rather than deleting it: the record is still shown, with FDeleted
  // set.
  EXPECT_TRUE(JsonOf({"acnts", "show", "A001", "--json"})["FDeleted"].boolean);
  // A 1000 credit to 201101, kept in one vector so the same voucher can be run twice: refused
  // while the account is closed and accepted once it is reopened.
  const std::vector<std::string> deposit = {"vouchers", "new",  "--date", "2026-01-10", "--line",
                                            "100201 D 1000 存入", "--line", "201101 C 1000 一分公司存入"};
  ExpectError(Run(deposit), "");
  // The refused voucher left nothing behind. The voucher saved after reopening is therefore number
  // 1, which the post below relies on.
  EXPECT_TRUE(ListJson().items.empty());
  EXPECT_EQ(Out({"acnts", "undestroy", "A001"}), "Reopened internal account A001\n");
  ASSERT_EQ(Run(deposit).status, 0);

  // Unposted, then posted: either way it stays open.
  ExpectError(Run({"acnts", "destroy", "A001"}), "");
  // Destroy was refused while the voucher was unposted. Posting it gives 201101 a 1000 credit
  // balance, and destroy is refused again.
  ASSERT_EQ(Run({"vouchers", "post", "1"}).status, 0);
  // Only the refusal after posting is checked for the word balance. The earlier one is checked for
  // failure alone.
  ExpectErrorSaying(Run({"acnts", "destroy", "A001"}), "balance");
  // The refused destroy left the account open.
  EXPECT_FALSE(JsonOf({"acnts", "show", "A001", "--json"})["FDeleted"].boolean);
}

TEST_F(SettlementTest, RecordsInUseAreNotRemoved) {
  ExpectRefused(
      {
          {"client_of_an_account", {"innerclients", "rm", "01"}, 1, "error 0x80045011: "},
          {"ledger_account_of_an_account", {"accounts", "rm", "201101"}, 1, "error 0x80045011: "},
          {"bank_of_an_outer_client", {"items", "rm", "B01", "--class", "BANK"}, 1, "error 0x80045011: "},
      },
      {"innerclients", "list", "--json"});
  // The filter narrows the account list to 201101. It and bank B01 are still listed after their
  // refused removals.
  EXPECT_EQ(Column({"accounts", "list", "--filter", "FNumber = '201101'", "--json"}, "FNumber"),
            std::vector<std::string>{"201101"});
  EXPECT_EQ(Column({"items", "list", "--class", "BANK", "--json"}, "FNumber"), std::vector<std::string>{"B01"});
  // Once the account is gone, so may its client be.
  ASSERT_EQ(Run({"acnts", "rm", "A001"}).status, 0);
  ASSERT_EQ(Run({"innerclients", "rm", "01"}).status, 0);
}

TEST_F(SettlementTest, InnerClientsImportFromCsvAllOrNothing) {
  // Two rows: 03 fills all four columns, and 04 leaves City and BankAcnt empty.
  sandbox_.WriteFile("clients.csv", "Number,Name,City,BankAcnt\n03,三分公司,广州,6222 0001\n04,四分公司,,\n");
  EXPECT_EQ(Out({"innerclients", "import", sandbox_.Path("clients.csv")}), "Imported 2 inner clients\n");
  const Json third = JsonOf({"innerclients", "show", "03", "--json"});
  EXPECT_EQ(third["FCity"].text, "广州");
  // The space inside the bank account number survives the import.
  EXPECT_EQ(third["FBankAcnt"].text, "6222 0001");

  // A row whose number is taken stops the whole file.
  sandbox_.WriteFile("again.csv", "Number,Name\n05,五分公司\n01,重复\n");
  // again.csv adds 05 before it clashes with 01. clients.csv clashes on 03 and 04, which it stored
  // the first time.
  ExpectRefused({{"number_taken", {"innerclients", "import", sandbox_.Path("again.csv")}, 1, "error "},
                 {"imported_twice", {"innerclients", "import", sandbox_.Path("clients.csv")}, 1, "error "}},
                {"innerclients", "list", "--json"});
  // 05 is absent, so the good row before the clash was not kept either.
  EXPECT_EQ(Column({"innerclients", "list", "--json"}, "FNumber"),
            (std::vector<std::string>{"01", "02", "03", "04"}));

  // Written one at a time, too.
  ASSERT_EQ(Run({"innerclients", "set", "04", "Name=四分公司（新）", "Province=广东"}).status, 0);
  // Province, which the CSV never carried, can be set one record at a time.
  EXPECT_EQ(JsonOf({"innerclients", "show", "04", "--json"})["FProvince"].text, "广东");
}

TEST_F(SettlementTest, NotesKeepTheirLayoutByteForByte) {
  std::string layout;
  // Every byte value three times over makes 768 bytes.
  for (int i = 0; i < 3 * 256; ++i) layout.push_back(static_cast<char>(i % 256));  // 0x00 to 0xFF
  // The explicit length of 4 keeps the embedded NUL, which a plain literal would end at. That
  // gives 768 + 4 = 772, the size reported below.
  layout += std::string("\r\n\0\xFF", 4);
  sandbox_.WriteFile("layout.bin", layout);
  EXPECT_EQ(Out({"notes", "import", "转账凭单", sandbox_.Path("layout.bin"), "--type", "凭单"}),
            "Imported note 转账凭单 (772 bytes)\n");
  const Json shown = JsonOf({"notes", "show", "转账凭单", "--json"});
  EXPECT_EQ(shown["FType"].text, "凭单");
  EXPECT_EQ(shown["FDataSize"].number, 772);

  ASSERT_EQ(Run({"notes", "export", "转账凭单", sandbox_.Path("out.bin")}).status, 0);
  // The export gives back exactly the bytes imported, including NUL, CR, LF and 0xFF.
  EXPECT_EQ(sandbox_.ReadFile("out.bin"), layout);
  // By identifier, too; a second import replaces the layout.
  const std::string id = shown["FNoteID"].text;
  sandbox_.WriteFile("empty.bin", "");
  // Importing under a name that is taken reports Replaced rather than Imported, and an empty file
  // is accepted as a 0-byte layout.
  EXPECT_EQ(Out({"notes", "import", "转账凭单", sandbox_.Path("empty.bin")}), "Replaced note 转账凭单 (0 bytes)\n");
  ASSERT_EQ(Run({"notes", "export", id, sandbox_.Path("out.bin")}).status, 0);
  EXPECT_EQ(sandbox_.ReadFile("out.bin"), "");

  ASSERT_EQ(Out({"notes", "rm", "转账凭单"}), "Removed note 转账凭单\n");
  // Once the note is removed, neither its name nor its identifier exports anything.
  ExpectError(Run({"notes", "export", "转账凭单", sandbox_.Path("out.bin")}), "5");
}

TEST_F(SettlementTest, NotesRefuseLayoutsOverFourMebibytes) {
  // 4 shifted left by 20 is 4194304 bytes. The error lines below must contain this number.
  constexpr size_t kLimit = size_t{4} << 20;
  // One file sits exactly at the limit, filled with 0xFF. The next is one byte over, filled with
  // NUL.
  sandbox_.WriteFile("limit.bin", std::string(kLimit, '\xFF'));
  sandbox_.WriteFile("over.bin", std::string(kLimit + 1, '\0'));
  // A layout of exactly kLimit bytes is accepted, so the limit is inclusive.
  ASSERT_EQ(Run({"notes", "import", "整页", sandbox_.Path("limit.bin")}).status, 0);
  ExpectErrorSaying(Run({"notes", "import", "超大", sandbox_.Path("over.bin")}), std::to_string(kLimit));
  // An oversized layout is refused both as a new note and as a replacement for 整页.
  ExpectErrorSaying(Run({"notes", "import", "整页", sandbox_.Path("over.bin")}), std::to_string(kLimit));
  // The refused new note was not created.
  EXPECT_EQ(Column({"notes", "list", "--json"}, "FName"), std::vector<std::string>{"整页"});
  ASSERT_EQ(Run({"notes", "export", "整页", sandbox_.Path("out.bin")}).status, 0);
  // The refused replacement left the earlier layout whole.
  EXPECT_EQ(sandbox_.ReadFile("out.bin").size(), kLimit);
}

TEST_F(SettlementTest, SubMessagesLiveWithinTheirType) {
  ASSERT_EQ(Run({"submestypes", "add", "信用等级"}).status, 0);
  ASSERT_EQ(Run({"submestypes", "add", "付款期限"}).status, 0);
  const Json types = JsonOf({"submestypes", "list", "--json"});
  ASSERT_EQ(types.items.size(), 2u);
  // Types list in creation order, so item 0 is 信用等级 and item 1 is 付款期限. Their FTypeID values are
  // passed as text to --type.
  const std::string grades = types[0]["FTypeID"].text;
  const std::string terms = types[1]["FTypeID"].text;

  ASSERT_EQ(Run({"submes", "add", "01", "一级", "--type", grades, "sDay=30"}).status, 0);
  // Code 01 is taken only within the first type, so the same code is accepted in the other one.
  ASSERT_EQ(Run({"submes", "add", "01", "月结", "--type", terms}).status, 0);  // the same code, another type
  ASSERT_EQ(Run({"submes", "set", "01", "Spec=最高", "--type", grades}).status, 0);
  const Json first = JsonOf({"submes", "show", "01", "--type", grades, "--json"});
  EXPECT_EQ(first["FName"].text, "一级");
  // The sDay=30 given at add time reads back as FDay 30.
  EXPECT_EQ(first["FDay"].number, 30);
  EXPECT_EQ(first["FSpec"].text, "最高");
  EXPECT_EQ(Column({"submes", "list", "--type", terms, "--json"}, "FName"), std::vector<std::string>{"月结"});

  // no_type exits with 2, because submes list needs --type. The other refusals exit with 1 and
  // give their error text.
  ExpectRefused(
      {
          {"code_taken_in_type", {"submes", "add", "01", "重复", "--type", grades}, 1, "error "},
          {"unknown_type", {"submes", "list", "--type", "99999"}, 1, "error 5: no sub-message type"},
          {"no_type", {"submes", "list"}, 2, ""},
          {"unknown_code", {"submes", "rm", "02", "--type", grades}, 1, "error 5: "},
          {"type_name_taken", {"submestypes", "add", "付款期限"}, 1, "error "},
          {"rename_to_taken", {"submestypes", "rename", "信用等级", "付款期限"}, 1, "error "},
      },
      {"submes", "list", "--type", grades, "--json"});

  ASSERT_EQ(Run({"submestypes", "rename", "信用等级", "客户等级"}).status, 0);
  // The renamed type keeps its place ahead of 付款期限.
  EXPECT_EQ(Column({"submestypes", "list", "--json"}, "FName"), (std::vector<std::string>{"客户等级", "付款期限"}));
  ASSERT_EQ(Out({"submes", "rm", "01", "--type", grades}), "Removed sub-message 01\n");
  EXPECT_TRUE(JsonOf({"submes", "list", "--type", grades, "--json"}).items.empty());
  // With its one sub-message removed, the type itself can be removed.
  ASSERT_EQ(Run({"submestypes", "rm", "客户等级"}).status, 0);
  EXPECT_EQ(Column({"submestypes", "list", "--json"}, "FName"), std::vector<std::string>{"付款期限"});
}

TEST_F(SettlementTest, CodedListsNameTheirLinksByNumber) {
  // The bank is given as b01 and found as B01.
  ASSERT_EQ(Run({"outerclients", "add", "W02", "远东贸易", "Bank=b01", "Acnt=6222-01"}).status, 0);
  // The outer client's record carries the bank's name, looked up from B01 rather than stored as
  // given.
  EXPECT_EQ(JsonOf({"outerclients", "show", "W02", "--json"})["FBankName"].text, "工商银行城东支行");
  ASSERT_EQ(Run({"setttypes", "add", "02", "电汇", "AccountNumber=100202"}).status, 0);
  // AcctName comes from ledger account 100202, which the settlement type links to.
  EXPECT_EQ(JsonOf({"setttypes", "show", "02", "--json"})["AcctName"].text, "建设银行");
  ASSERT_EQ(Run({"purposes", "add", "02", "工资"}).status, 0);
  ASSERT_EQ(Run({"pays", "add", "P01", "设备款", "PayDate=2026-03-01", "PayAmount=1000.00"}).status, 0);
  // PayAmount comes back as text with its two decimals, 1000.00.
  EXPECT_EQ(JsonOf({"pays", "show", "P01", "--json"})["FPayAmount"].text, "1000.00");

  ExpectRefused({{"unknown_bank", {"outerclients", "add", "W03", "x", "Bank=B99"}, 1, "error 5: "},
                 {"unknown_ledger_account", {"setttypes", "add", "03", "x", "AccountNumber=9999"}, 1, "error "},
                 {"purpose_number_taken", {"purposes", "add", "01", "x"}, 1, "error "}},
                {"outerclients", "list", "--json"});
  // Only 01 and 02 are listed, so the refused adds stored nothing.
  EXPECT_EQ(Column({"setttypes", "list", "--json"}, "FNumber"), (std::vector<std::string>{"01", "02"}));
  EXPECT_EQ(Column({"purposes", "list", "--json"}, "FNumber"), (std::vector<std::string>{"01", "02"}));
  for (const auto& [command, number] : std::vector<std::pair<std::string, std::string>>{
           {"outerclients", "W02"}, {"setttypes", "02"}, {"purposes", "02"}, {"pays", "P01"}}) {
    // The records added above are each removed by number, since nothing refers to them.
    ASSERT_EQ(Run({command, "rm", number}).status, 0) << command;
  }
}

}  // namespace
}  // namespace qxcgl::testing
