// qxcgl accounts list | show | add | set | rm | export on a sample ledger.
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/cli_fixture.h"
#include "table.h"

namespace qxcgl::testing {
namespace {

using cli::DisplayWidth;

// Splits at each newline with getline. A final newline adds no empty last element, so a table of N
// rows prints N+2 lines, the extra two above the rows.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The display column where the first `cell` after `from` ends in line.
size_t EndColumn(const std::string& line, const std::string& cell, size_t from = 0) {
  // Measures the prefix up to the cell's end with DisplayWidth, so the result is in screen columns
  // and not bytes. Wide Chinese names therefore do not shift the comparison.
  const size_t at = line.find(cell, from);
  EXPECT_NE(at, std::string::npos) << cell << " not in " << line;
  return DisplayWidth(line.substr(0, at + cell.size()));
}

// Rows are matched to ListJson records by position: record i is printed on line i+2, after the
// header and the line beneath it.
TEST_F(CliTest, ListPrintsTheChartAsATableAlignedOnScreen) {
  const Json records = ListJson();
  ASSERT_GT(records.items.size(), 5u);
  const CliResult r = Run({"accounts", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), records.items.size() + 2);
  // This holds when the header's first "ID" sits at column 0.
  EXPECT_EQ(lines[0].rfind("ID", 0), lines[0].find("ID"));
  // Level is right-aligned after the (Chinese) names: its cells end where
  // its header ends, counted in screen columns.
  const size_t level_end = EndColumn(lines[0], "Level");
  for (size_t i = 0; i < records.items.size(); ++i) {
    const Json& record = records[i];
    const std::string& line = lines[i + 2];
    // Searching for the level only after the name stops a digit inside the number or ID column
    // from matching. The leading space makes the match start a cell, so level 1 must end at
    // level_end and not merely contain "1".
    const size_t name_at = line.find(record["FName"].text);
    ASSERT_NE(name_at, std::string::npos) << line;
    EXPECT_EQ(EndColumn(line, " " + record["FLevel"].text, name_at + record["FName"].text.size()), level_end)
        << line;
  }
}

// Keys are the record's field names, F prefix included, and each has a fixed JSON type: IDs and
// levels are numbers, FDetail is a bool.
TEST_F(CliTest, ListJsonGivesOneObjectPerAccountKeyedByRecordKeys) {
  const Json records = ListJson();
  ASSERT_EQ(records.type, Json::Type::Array);
  for (const Json& record : records.items) {
    ASSERT_EQ(record.type, Json::Type::Object);
    EXPECT_EQ(record["FAccountID"].type, Json::Type::Number);
    EXPECT_EQ(record["FNumber"].type, Json::Type::String);
    EXPECT_EQ(record["FName"].type, Json::Type::String);
    EXPECT_EQ(record["FLevel"].type, Json::Type::Number);
    EXPECT_EQ(record["FDetail"].type, Json::Type::Bool);
  }
}

// Every row must have level 1. The strict > also requires that no two level-1 numbers are equal,
// and that they run in descending string order.
TEST_F(CliTest, ListFiltersAndSorts) {
  const CliResult r = Run({"accounts", "list", "--json", "--filter", "FLevel = 1", "--sort", "FNumber DESC"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json records = ParseJson(r.out);
  ASSERT_GT(records.items.size(), 1u);
  for (size_t i = 0; i < records.items.size(); ++i) {
    EXPECT_EQ(records[i]["FLevel"].number, 1);
    if (i > 0) {
      EXPECT_GT(records[i - 1]["FNumber"].text, records[i]["FNumber"].text);
    }
  }
}

// The number given as "1901ab" is stored and echoed as "1901AB". Members are written without the F
// prefix (DC, HelperCode, CurrencyID) and land in FDC, FHelperCode and FCurrencyID.
TEST_F(CliTest, AddStoresTheNumberUpperCaseAndAppliesEveryMember) {
  const CliResult r = Run({"accounts", "add", "1901ab", "测试科目", "DC=-1", "HelperCode=cs", "CurrencyID=2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1901AB"), std::string::npos) << r.out;
  const Json record = ShowJson("1901AB");
  EXPECT_EQ(record["FNumber"].text, "1901AB");
  EXPECT_EQ(record["FName"].text, "测试科目");
  EXPECT_EQ(record["FDC"].number, -1);
  EXPECT_EQ(record["FHelperCode"].text, "cs");
  EXPECT_EQ(record["FCurrencyID"].number, 2);
}

// 1901 is added first so that 190101 becomes its child at level 2. The server then fills FFullName
// as the parent's name and the child's name joined by '_'.
TEST_F(CliTest, ShowPrintsTheFullRecordWithTheServerFilledFullName) {
  ASSERT_EQ(Run({"accounts", "add", "1901", "测试"}).status, 0);
  ASSERT_EQ(Run({"accounts", "add", "190101", "子目"}).status, 0);

  const Json record = ShowJson("190101");
  EXPECT_EQ(record["FFullName"].text, "测试_子目");
  EXPECT_EQ(record["FLevel"].number, 2);

  // --id takes the FAccountID, passed in its text form.
  const CliResult by_id = Run({"accounts", "show", "--id", record["FAccountID"].text, "--json"});
  ASSERT_EQ(by_id.status, 0) << by_id.err;
  EXPECT_EQ(ParseJson(by_id.out)["FNumber"].text, "190101");

  const CliResult text = Run({"accounts", "show", "190101"});
  ASSERT_EQ(text.status, 0) << text.err;
  bool found = false;
  // In text form each field is a line that starts with the field name and a space and ends with
  // the value.
  for (const std::string& line : Lines(text.out)) found = found || (line.rfind("FFullName ", 0) == 0 &&
                                                                    line.ends_with(" 测试_子目"));
  EXPECT_TRUE(found) << text.out;
}

// Member names match without regard to case ("helpercode"). Members not named, such as FDC and the
// ID, keep their earlier values.
TEST_F(CliTest, SetWritesMembersAndKeepsTheRest) {
  const Json before = ShowJson("1001");
  const CliResult r = Run({"accounts", "set", "1001", "helpercode=XJ", "Name=现金"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json after = ShowJson("1001");
  EXPECT_EQ(after["FHelperCode"].text, "XJ");
  EXPECT_EQ(after["FName"].text, "现金");
  EXPECT_EQ(after["FDC"].number, before["FDC"].number);
  EXPECT_EQ(after["FAccountID"].number, before["FAccountID"].number);
}

TEST_F(CliTest, RmRemovesTheAccount) {
  ASSERT_EQ(Run({"accounts", "add", "1901", "测试"}).status, 0);
  const CliResult r = Run({"accounts", "rm", "1901"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A missing account reports error 5, the same code the failure cases below expect for unknown
  // numbers.
  ExpectError(Run({"accounts", "show", "1901"}), "5");
}

// A times of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<BadCommand> {};

// The JSON list taken before and after the bad command must be identical. This covers both kinds
// of failure: ledger errors with status 1 and usage errors with status 2.
TEST_P(CliFailureTest, ReportsAndChangesNothing) {
  const BadCommand& c = GetParam();
  const CliResult before = Run({"accounts", "list", "--json"});
  ExpectFailure(Run(c.args), c);
  EXPECT_EQ(Run({"accounts", "list", "--json"}).out, before.out);
}

// Status 1 cases expect the "error N: " prefix; status 2 cases expect no particular text. The
// limits are reached by sizes traced through Repeat: 50 nested NOTs, 1 + 998 = 999 OR conditions
// and 1 + 5999 = 6000 sort columns each give error 5. The filter outside the grammar only has to
// say "error ".
INSTANTIATE_TEST_SUITE_P(
    Accounts, CliFailureTest,
    ::testing::Values(
        BadCommand{"add_existing_number", {"accounts", "add", "1001", "x"}, 1, "error 457: "},
        BadCommand{"add_number_member_taken", {"accounts", "add", "1901", "x", "Number=1002"}, 1, "error 457: "},
        BadCommand{"add_bad_dc", {"accounts", "add", "1901", "x", "DC=2"}, 1, "error 380: "},
        BadCommand{"add_unknown_member", {"accounts", "add", "1901", "x", "Colour=red"}, 1, "error 438: "},
        BadCommand{"add_read_only_member", {"accounts", "add", "1901", "x", "FullName=y"}, 1, "error 438: "},
        BadCommand{"add_bad_number_text", {"accounts", "add", "1901", "x", "CurrencyID=two"}, 1, "error 13: "},
        BadCommand{"set_number_of_another_account", {"accounts", "set", "1001", "Number=1002"}, 1, "error 457: "},
        BadCommand{"set_bad_dc", {"accounts", "set", "1001", "Name=y", "DC=2"}, 1, "error 380: "},
        BadCommand{"set_unknown_account", {"accounts", "set", "9999", "Name=y"}, 1, "error 5: "},
        BadCommand{"rm_unknown_account", {"accounts", "rm", "9999"}, 1, "error 5: "},
        BadCommand{"show_unknown_account", {"accounts", "show", "9999"}, 1, "error 5: "},
        BadCommand{"show_unknown_id", {"accounts", "show", "--id", "99999"}, 1, "error 5: "},
        BadCommand{"filter_outside_the_grammar",
                   {"accounts", "list", "--filter", "FNumber = '1001'; DROP TABLE t_Account"}, 1, "error "},
        BadCommand{"filter_nested_too_deep",
                   {"accounts", "list", "--filter", Repeat("NOT ", 50) + "FLevel = 1"}, 1, "error 5: "},
        BadCommand{"filter_with_too_many_conditions",
                   {"accounts", "list", "--filter", "FLevel = 1" + Repeat(" OR FLevel = 1", 998)}, 1, "error 5: "},
        BadCommand{"sort_by_too_many_columns",
                   {"accounts", "list", "--sort", "FNumber" + Repeat(", FName", 5999)}, 1, "error 5: "},
        BadCommand{"add_without_name", {"accounts", "add", "1901"}, 2, ""},
        BadCommand{"set_without_assignment", {"accounts", "set", "1001"}, 2, ""},
        BadCommand{"set_assignment_without_value", {"accounts", "set", "1001", "DC"}, 2, ""},
        BadCommand{"rm_two_numbers", {"accounts", "rm", "1001", "1002"}, 2, ""},
        BadCommand{"show_id_not_a_number", {"accounts", "show", "--id", "x"}, 2, ""},
        BadCommand{"unknown_option", {"accounts", "list", "--all"}, 2, ""},
        BadCommand{"unknown_accounts_verb", {"accounts", "rename"}, 2, ""},
        BadCommand{"missing_accounts_verb", {"accounts"}, 2, ""},
        BadCommand{"unknown_verb", {"journals"}, 2, ""},
        BadCommand{"no_verb", {}, 2, ""},
        BadCommand{"unknown_global_option", {"--verbose", "accounts", "list"}, 2, ""},
        BadCommand{"unknown_language", {"--lang", "FR", "accounts", "list"}, 2, ""},
        BadCommand{"export_two_formats", {"accounts", "export", "--csv", "--json"}, 2, ""}),
    BadCommandName);

// Once QXCGL_LEDGER is erased, the command has no ledger and gives a usage error. --ledger
// supplies the same chart. A file that is not a ledger gives status 1 and is left byte for byte as
// it was.
TEST_F(CliTest, LedgerComesFromTheOptionOrTheEnvironment) {
  const std::vector<std::string> numbers = Numbers();
  sandbox_.env().erase("QXCGL_LEDGER");
  ExpectUsageError(Run({"accounts", "list"}));

  const CliResult with_option = Run({"--ledger", sandbox_.ledger(), "accounts", "list", "--json"});
  ASSERT_EQ(with_option.status, 0) << with_option.err;
  EXPECT_EQ(ParseJson(with_option.out).items.size(), numbers.size());

  sandbox_.WriteFile("notes.txt", "not a ledger");
  const CliResult not_a_ledger = Run({"--ledger", sandbox_.Path("notes.txt"), "accounts", "list"});
  EXPECT_EQ(not_a_ledger.status, 1);
  EXPECT_EQ(sandbox_.ReadFile("notes.txt"), "not a ledger");
}

// Texts starting with '=' or '-' are exported after a quote ('=1+1, '-x). Numbers such as a DC of
// -1 are never quoted. The header begins "Number,Name," and rows end in CRLF.
TEST_F(CliTest, ExportCsvImportsIntoAnotherLedgerUnchanged) {
  // The sample's accounts have no interest date; this one has, and texts
  // that a spreadsheet would run, which go out after a quote.
  ASSERT_EQ(Run({"accounts", "add", "1901", "=1+1", "LastIntDate=2024-03-01", "intRate=2.5", "HelperCode=-x"}).status,
            0);
  const CliResult exported = Run({"accounts", "export", "--csv"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out.rfind("Number,Name,", 0), 0u) << exported.out.substr(0, 200);
  EXPECT_NE(exported.out.find("\r\n1901,'=1+1,"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find(",'-x,"), std::string::npos) << exported.out;
  EXPECT_EQ(exported.out.find(",'-1,"), std::string::npos) << "numbers stay numbers";
  sandbox_.WriteFile("chart.csv", exported.out);

  const std::string copy = sandbox_.Path("copy.qxl");
  ASSERT_EQ(Run({"init", copy}).status, 0);
  const CliResult imported = Run({"--ledger", copy, "accounts", "import", sandbox_.Path("chart.csv")});
  ASSERT_EQ(imported.status, 0) << imported.err;

  // Every column comes back as it was, absent values (null) included; only
  // the identifiers and row versions are the new ledger's own.
  const Json original = ListJson();
  const Json copied = ParseJson(Run({"--ledger", copy, "accounts", "list", "--json"}).out);
  ASSERT_EQ(copied.items.size(), original.items.size());
  // Keys the new ledger assigns itself are skipped.
  const std::set<std::string> assigned = {"FAccountID", "FParentID", "FRootID", "FRowVersion"};
  // Records are compared by index, so the import must keep the order in which the chart lists.
  for (size_t i = 0; i < original.items.size(); ++i) {
    for (const auto& [key, value] : original[i].members) {
      if (assigned.contains(key)) continue;
      const std::string where = original[i]["FNumber"].text + " " + key;
      ASSERT_TRUE(copied[i].Has(key)) << where;
      EXPECT_EQ(copied[i][key].type, value.type) << where;
      EXPECT_EQ(copied[i][key].text, value.text) << where;
      EXPECT_EQ(copied[i][key].boolean, value.boolean) << where;
    }
  }
}

// When the report cannot be written, the command says so, and whether its
// change was saved before.
TEST_F(CliTest, OutputThatCannotBeWrittenIsReported) {
  // Writing to /dev/full fails with ENOSPC. "add" commits before it prints, so it reports status 1
  // with "saved; " and the account exists afterwards. "list" changes nothing, so its message has
  // no "saved".
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const CliResult add = sandbox_.RunWithOutputTo({"accounts", "add", "1901", "x"}, "/dev/full");
  EXPECT_EQ(add.status, 1);
  EXPECT_EQ(add.err, "saved; output failed: No space left on device\n");
  EXPECT_EQ(ShowJson("1901")["FName"].text, "x");

  const CliResult list = sandbox_.RunWithOutputTo({"accounts", "list"}, "/dev/full");
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err, "output failed: No space left on device\n");
}

// Export as JSON gives exactly as many records as list --json.
TEST_F(CliTest, ExportJsonListsEveryRecord) {
  const CliResult r = Run({"accounts", "export", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ParseJson(r.out).items.size(), ListJson().items.size());
}

}  // namespace
}  // namespace qxcgl::testing
