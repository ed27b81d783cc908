// qxcgl accounts import: RFC 4180 files, all rows or none.
#include "cli/cli_fixture.h"

namespace qxcgl::testing {
namespace {

TEST_F(CliTest, ImportReadsQuotedFieldsAndMatchesHeadersInAnyCase) {
  // Header names are matched to members whatever their case. The quoted fields hold a comma,
  // doubled quotes, a quoted number and inner spaces. HelperCode is empty on the second row.
  sandbox_.WriteFile("new.csv",
                     "number,NAME,dc,HelperCode\r\n"
                     "1901,\"测试, 一\",1,cs\r\n"
                     "190101,\"say \"\"hi\"\"\",-1,\r\n"
                     "\"1902\",\"  two  \",0,x\r\n");
  const CliResult r = Run({"accounts", "import", sandbox_.Path("new.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Imported 3 accounts\n");
  EXPECT_EQ(r.err, "");  // no progress bar when standard error is no terminal

  EXPECT_EQ(ShowJson("1901")["FName"].text, "测试, 一");
  EXPECT_EQ(ShowJson("1901")["FHelperCode"].text, "cs");
  EXPECT_EQ(ShowJson("190101")["FName"].text, "say \"hi\"");
  // DC is stored as a number, so "-1" reads back as -1.
  EXPECT_EQ(ShowJson("190101")["FDC"].number, -1);
  EXPECT_EQ(ShowJson("1902")["FName"].text, "  two  ");
  EXPECT_EQ(ShowJson("1902")["FHelperCode"].text, "x");
}

struct BadImport {
  const char* name;
  std::string csv;
  std::string error;  // the error number
  std::string line;   // "line N", which the message starts with
  // Only the name is printed, so gtest labels each case by its name rather than by the CSV bytes.
  friend void PrintTo(const BadImport& c, std::ostream* os) { *os << c.name; }
};

class CliImportFailureTest : public CliTest, public ::testing::WithParamInterface<BadImport> {};

// Whatever the error, the account list before and after must match: a file is imported whole or
// not at all.
TEST_P(CliImportFailureTest, ImportsNothingAndNamesTheLine) {
  const BadImport& c = GetParam();
  const std::string before = Run({"accounts", "list", "--json"}).out;
  sandbox_.WriteFile("bad.csv", c.csv);
  const CliResult r = Run({"accounts", "import", sandbox_.Path("bad.csv")});
  ExpectError(r, c.error);
  EXPECT_EQ(r.err.rfind("error " + c.error + ": " + c.line, 0), 0u) << r.err;
  EXPECT_EQ(Run({"accounts", "list", "--json"}).out, before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliImportFailureTest,
    ::testing::Values(
        BadImport{"bad_dc_on_the_last_row", "Number,Name,DC\n1901,a,1\n1902,b,1\n1903,c,2\n", "380", "line 4"},
        BadImport{"unknown_member_in_header", "Number,Name,Colour\n1901,a,red\n", "438", "line 1"},
        BadImport{"header_field_with_a_line_break", "Number,\"Co\nlour\"\n1901,a\n", "438", "line 1"},
        BadImport{"read_only_member_in_header", "Number,FullName\n1901,a\n", "438", "line 1"},
        BadImport{"column_twice", "Number,Name,name\n1901,a,b\n", "5", "line 1"},
        BadImport{"no_number_column", "Name,DC\na,1\n", "5", "line 1"},
        BadImport{"quote_inside_a_field", "Number,Name\n1901,a\n1902,b\"c\n", "5", "line 3"},
        BadImport{"quoted_field_not_closed", "Number,Name\n1901,a\n1902,\"b\n", "5", "line 3"},
        BadImport{"short_row", "Number,Name,DC\n1901,a,1\n1902,b\n", "5", "line 3"},
        BadImport{"row_without_number", "Number,Name\n1901,a\n,b\n", "5", "line 3"},
        BadImport{"number_repeated_in_the_file", "Number,Name\n1901,a\n1901,b\n", "457", "line 3"},
        BadImport{"number_repeated_in_other_case", "Number,Name\n19ab,a\n19AB,b\n", "457", "line 3"},
        BadImport{"number_already_in_the_ledger", "Number,Name\n1901,a\n1001,b\n", "457", "line 3"},
        BadImport{"value_of_the_wrong_type", "Number,Name,CurrencyID\n1901,a,x\n", "13", "line 2"},
        BadImport{"name_with_a_line_break", "Number,Name\n1901,a\n1902,\"two\nlines\"\n", "0x80045013", "line 3"},
        BadImport{"name_with_a_control_character", "Number,Name\n1901,a\x01b\n", "0x80045013", "line 2"},
        BadImport{"bytes_neither_utf8_nor_gb18030", "Number,Name\n1901,a\n1902,\xFF\xFE\n", "5", "line 3"},
        BadImport{"byte_order_mark_then_gbk", "\xEF\xBB\xBFNumber,Name\n1901,\xB2\xE2\xCA\xD4\n", "5", "line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// "测试" and the like in GB18030 (GBK for these characters).
constexpr const char* kGbkTest = "\xB2\xE2\xCA\xD4";

struct EncodedImport {
  const char* name;
  std::string bytes;
  std::vector<std::string> options;
  bool noted;        // whether the command says it read GB18030
  std::string read;  // the name of the account imported
};

// Each case removes 1901 at its end so the next case's import of the same number does not fail
// with 457.
TEST_F(CliTest, ImportReadsUtf8AndGb18030FilesAsAskedOrDetected) {
  const std::string gbk = std::string("Number,Name\r\n1901,") + kGbkTest + "\r\n";
  const EncodedImport cases[] = {
      {"GBK detected", gbk, {}, true, "测试"},
      {"GBK asked", gbk, {"--encoding", "gbk"}, false, "测试"},
      {"GB18030 asked", gbk, {"--encoding", "GB18030"}, false, "测试"},
      {"GB18030 four-byte character", "Number,Name\n1901,\x95\x32\x82\x36\n", {}, true, "𠀀"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFNumber,Name\n1901,测试\n", {}, false, "测试"},
      {"UTF-8 asked", "Number,Name\n1901,测试\n", {"--encoding", "utf-8"}, false, "测试"},
  };
  const std::string path = sandbox_.Path("chart.csv");
  for (const EncodedImport& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.WriteFile("chart.csv", c.bytes);
    std::vector<std::string> args = {"accounts", "import", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 1 account\n");
    // The note is printed only when GB18030 is detected. Asking for an encoding with --encoding
    // prints nothing, and so does UTF-8.
    EXPECT_EQ(r.err, c.noted ? "note: read " + path + " as GB18030\n" : "");
    EXPECT_EQ(ShowJson("1901")["FName"].text, c.read);
    ASSERT_EQ(Run({"accounts", "rm", "1901"}).status, 0);
  }
}

// The account list is compared at the end, so none of the refused files may add an account.
TEST_F(CliTest, ImportRefusesTextNotInTheEncodingAskedAndNamesTheLine) {
  const std::string before = Run({"accounts", "list", "--json"}).out;
  const std::string gbk = std::string("Number,Name\n1901,a\n1902,") + kGbkTest + "\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string encoding;
    std::string error;
  } cases[] = {
      {"GBK read as UTF-8", gbk, "utf-8", "error 5: line 3: the text is not valid UTF-8\n"},
      {"a GBK character cut short", gbk.substr(0, gbk.size() - 2), "gbk",
       "error 5: line 3: the text is not valid GB18030\n"},
      {"unknown encoding", gbk, "latin1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.WriteFile("chart.csv", c.bytes);
    const CliResult r = Run({"accounts", "import", sandbox_.Path("chart.csv"), "--encoding", c.encoding});
    // An empty expected error marks a case that must be refused as a usage error, here an encoding
    // name the command does not know.
    if (c.error.empty()) {
      ExpectUsageError(r);
    } else {
      ExpectError(r, "5");
      EXPECT_EQ(r.err, c.error);
    }
  }
  EXPECT_EQ(Run({"accounts", "list", "--json"}).out, before);
}

TEST_F(CliTest, ImportRemovesWhatItSavedWhenALaterSaveFails) {
  // Every row passes the checks; the server refuses the third row's
  // currency, after the first two rows were stored.
  const std::string before = Run({"accounts", "list", "--json"}).out;
  sandbox_.WriteFile("late.csv", "Number,Name,CurrencyID\n1901,a,1\n190101,b,1\n1902,c,999\n");
  const CliResult r = Run({"accounts", "import", sandbox_.Path("late.csv")});
  // An empty number is passed, so the error number is not pinned. Only the line and the "nothing
  // was imported" text are checked.
  ExpectError(r, "");
  EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
  // The two rows stored before the failure must be gone, so the list matches the one taken before
  // the import.
  EXPECT_EQ(Run({"accounts", "list", "--json"}).out, before);
}

TEST_F(CliTest, ImportOfAMissingFileFails) {
  // A file that cannot be read is reported as error 5.
  ExpectError(Run({"accounts", "import", sandbox_.Path("missing.csv")}), "5");
}

TEST_F(CliTest, ImportOfAHeaderAloneImportsNothing) {
  sandbox_.WriteFile("empty.csv", "Number,Name\r\n");
  const CliResult r = Run({"accounts", "import", sandbox_.Path("empty.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  // With zero rows the status is still 0 and the message uses the plural, unlike "1 account"
  // above.
  EXPECT_EQ(r.out, "Imported 0 accounts\n");
}

}  // namespace
}  // namespace qxcgl::testing
