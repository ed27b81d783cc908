// Ledger files: creation with the system defaults and the sample chart, the
// props string that logs in to one, and files that are no ledger.
#include <fstream>

#include "ledger_fixture.h"
#include "store/connection_text.h"
#include "store/errors.h"
#include "suite/data/account_components.h"

namespace qxcgl::data {
namespace {

class LedgerFileTest : public LedgerTest {
 protected:
  // Query opens a connection of its own through the ledger migrations and joins each row's columns
  // with "|", ending the row with a newline: a row of 1 and RMB reads "1|RMB\n", and a query with
  // no rows gives "".
  std::string Query(const std::string& path, const std::string& sql) {
    std::unique_ptr<store::Connection> ledger = store::OpenLedger(path, LedgerMigrations());
    auto stmt = ledger->Prepare(sql);
    std::string rows;
    while (stmt->Step()) {
      // The conditional puts a separator before every column but the first, so no row starts or
      // ends with "|".
      for (int i = 0; i < stmt->ColumnCount(); ++i) rows.append(i ? "|" : "").append(CStr(stmt->Column(i)));
      rows += "\n";
    }
    return rows;
  }
};

TEST_F(LedgerFileTest, ANewLedgerHoldsTheSystemDefaults) {
  const std::string path = dir_.File("Sales 2024.db");
  CreateLedger(path);
  // Default creation gives four currencies with RMB alone marked as base, three unit groups and an
  // empty t_Account, because the sample chart was not asked for.
  EXPECT_EQ(Query(path, "SELECT FCurrencyID, FNumber, FName, FIsBase FROM t_Currency ORDER BY 1"),
            "1|RMB|人民币|1\n2|USD|美元|0\n3|HKD|港币|0\n4|EUR|欧元|0\n");
  EXPECT_EQ(Query(path, "SELECT count(*) FROM t_UnitGroup"), "3\n");
  EXPECT_EQ(Query(path, "SELECT count(*) FROM t_Account"), "0\n");
  // The props string is parsed back into its items: the catalog is the file name without ".db"
  // ("Sales 2024"), and the language typed as "CHT" comes back as "Cht".
  const store::ConnectionItems items =
      store::ParseConnectionText(LedgerPropsString(path, "bob", "CHT"));
  EXPECT_EQ(items.at("Provider"), "SQLite");
  EXPECT_EQ(items.at("Data Source"), path);
  EXPECT_EQ(items.at("Initial catalog"), "Sales 2024");
  EXPECT_EQ(items.at("User ID"), "bob");
  EXPECT_EQ(items.at("Language"), "Cht");
}

TEST_F(LedgerFileTest, TheSampleChartIsATreeOfAccounts) {
  const std::string path = dir_.File("sample.db");
  // The third argument asks for the sample chart on top of the defaults.
  CreateLedger(path, "Sample", true);
  // Each row reads number|level|detail flag|parent number|full name; coalesce turns a root's
  // missing parent into an empty field, and a full name joins the names of its ancestors with "_",
  // so 22210101 at level 3 lies under 222101.
  EXPECT_EQ(Query(path,
                  "SELECT a.FNumber, a.FLevel, a.FDetail, coalesce(p.FNumber, ''), a.FFullName FROM t_Account a "
                  "LEFT JOIN t_Account p ON p.FAccountID = a.FParentID "
                  "WHERE a.FNumber IN ('1002', '100203', '22210101', '6602') ORDER BY a.FNumber"),
            "1002|1|0||银行存款\n"
            "100203|2|1|1002|银行存款_中国银行美元户\n"
            "22210101|3|1|222101|应交税费_应交增值税_进项税额\n"
            "6602|1|0||管理费用\n");
  // The sample's USD bank account points to currency 2, the USD row of the default currency table.
  EXPECT_EQ(Query(path, "SELECT FCurrencyID FROM t_Account WHERE FNumber = '100203'"), "2\n");
}

TEST_F(LedgerFileTest, AnExistingFileIsNeverOverwritten) {
  const std::string path = dir_.File("notes.txt");
  std::ofstream(path) << "keep me";
  // Creation over a file that is not a ledger and over the fixture's existing ledger both raise
  // kInvalidCall, and the text file keeps its content.
  EXPECT_EQ(ErrorOf([&] { CreateLedger(path); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { CreateLedger(ledger_path_, "", true); }), err::kInvalidCall);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST_F(LedgerFileTest, FilesThatAreNoLedgerRaiseAClearError) {
  // These cases are about files on disk, so they are skipped when the fixture runs against the
  // server store.
  if (OnServer()) GTEST_SKIP() << "about ledger files";
  const std::string text = dir_.File("notes.txt");
  std::ofstream(text) << "SQLite format 3 -- or so it claims";
  const std::string other = dir_.File("other.sqlite");
  // VACUUM INTO copies the fixture's ledger into a valid SQLite database; dropping qxcgl_ledger
  // from the copy then leaves a database without that table.
  store::OpenLedger(ledger_path_, LedgerMigrations())->Exec("VACUUM INTO '" + other + "'");
  store::OpenLedger(other, LedgerMigrations())->Exec("DROP TABLE qxcgl_ledger");
  const std::string damaged = dir_.File("damaged.db");
  {
    std::ifstream in(ledger_path_, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The 4000 bytes from offset 100 lie past SQLite's 100-byte file header, so the file still
    // opens as SQLite but its pages hold garbage.
    bytes.replace(100, 4000, std::string(4000, '\x7f'));
    std::ofstream(damaged, std::ios::binary) << bytes;
  }
  // Only the damaged copy raises kStoreDamaged; the text file, the stripped copy and a path that
  // does not exist all raise kInvalidCall.
  const std::pair<std::string, int32_t> cases[] = {{text, err::kInvalidCall},
                                                   {other, err::kInvalidCall},
                                                   {damaged, store::kStoreDamaged},
                                                   {dir_.File("missing.db"), err::kInvalidCall}};
  for (const auto& [path_case, number] : cases) {
    const std::string& path = path_case;  // clang 14 lambdas cannot capture a structured binding
    // Logging in must raise the case's error number with the path inside the description.
    const ErrorInfo login = ErrorInfoOf([&] { LedgerPropsString(path, "bob", "CHS"); });
    EXPECT_EQ(login.number, number) << path;
    EXPECT_NE(login.description.find(path), std::string::npos) << login.description;
    // The same path reached through GetList with a hand-built props string must raise the same
    // number, and the description must not contain the "User ID" key.
    const std::string props = "Provider=SQLite;Data Source=" + path + ";Initial catalog=X;User ID=bob";
    const ErrorInfo read = ErrorInfoOf([&] {
      Variant options(0), filter(""), sort("");
      Call(Info(), "GetList", {props, ByRef(options), ByRef(filter), ByRef(sort)});
    });
    EXPECT_EQ(read.number, number) << path;
    EXPECT_EQ(read.description.find("User ID"), std::string::npos) << read.description;
  }
}

TEST_F(LedgerFileTest, PropsStringValuesKeepSeparatorsAndQuotes) {
  if (OnServer()) GTEST_SKIP() << "about ledger files";
  // A quote and semicolon, a tab and newline, and leading or trailing spaces must all come back
  // unchanged through LedgerPropsString and ParseConnectionText; "CHS" comes back as "chs".
  for (const char* user : {"o\"neil;admin", "\tann\n", " bob\r"}) {
    const store::ConnectionItems items = store::ParseConnectionText(LedgerPropsString(ledger_path_, user, "CHS"));
    EXPECT_EQ(items.at("User ID"), user);
    EXPECT_EQ(items.at("Language"), "chs");
  }
}

TEST_F(LedgerFileTest, TheAccountDescriptionMatchesTheSchema) {
  std::unique_ptr<store::Connection> ledger = OpenLedger();
  // Every column of the account description must be selectable from v_Account, and every column
  // that is not kJoined from t_Account as well; QuoteIdentifier keeps names with unusual
  // characters intact.
  for (const ColumnSpec& column : AccountKind().columns()) {
    const std::string name = store::QuoteIdentifier(column.name);
    EXPECT_NO_THROW(ledger->Prepare("SELECT " + name + " FROM v_Account")) << column.name;
    if (column.role != ColumnRole::kJoined) {
      EXPECT_NO_THROW(ledger->Prepare("SELECT " + name + " FROM t_Account")) << column.name;
    }
  }
}

}  // namespace
}  // namespace qxcgl::data
