/*
 * Checks the CSV reader and writer. ParseCsv turns text into CsvRecord values that carry their
 * fields and the line each record starts on, and it throws CsvError naming a line when the input
 * is malformed. WriteCsvRecord quotes only the fields that need it. CsvText and
 * TakeOffFormulaQuotes add and later remove a leading quote on formula-like text. The
 * parameterised suites run tables of input against expected records or error lines, and the write
 * tests check the exact bytes written and that reading them back gives the same fields.
 */
#include "csv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qxcgl::cli {
namespace {

using Fields = std::vector<std::string>;

// records and lines run in parallel: lines[i] is the 1-based line on which records[i] begins, and
// the test indexes both with the same i.
struct ParseCase {
  const char* name;
  std::string text;
  std::vector<Fields> records;
  std::vector<int> lines;
};

class CsvParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParseTest, ReadsRecordsAndTheirStartLines) {
  const ParseCase& c = GetParam();
  const std::vector<CsvRecord> records = ParseCsv(c.text);
  // An assert is used here because the loop below indexes c.records and c.lines with the parsed
  // count, which would run past the end on a mismatch.
  ASSERT_EQ(records.size(), c.records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].fields, c.records[i]) << "record " << i;
    EXPECT_EQ(records[i].line, c.lines[i]) << "record " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvParseTest,
    ::testing::Values(
        ParseCase{"plain_lf", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        ParseCase{"crlf_no_final_break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        ParseCase{"quoted_comma_and_quote", "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n",
                  {{"a", "b"}, {"x, y", "say \"hi\""}}, {1, 2}},
        ParseCase{"quoted_line_break_counts_lines", "a,b\n\"two\r\nlines\",z\n3,4\n",
                  {{"a", "b"}, {"two\r\nlines", "z"}, {"3", "4"}}, {1, 2, 4}},
        ParseCase{"empty_fields", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}, {1, 2}},
        ParseCase{"empty_lines_and_bom_passed_over", "\xEF\xBB\xBF" "a\n\n1\n\n", {{"a"}, {"1"}}, {1, 3}},
        ParseCase{"utf8_text", "Number,Name\n1001,库存现金\n", {{"Number", "Name"}, {"1001", "库存现金"}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string text;
  int line;
};

class CsvErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(CsvErrorTest, NamesTheLine) {
  try {
    ParseCsv(GetParam().text);
    // This is reached only if ParseCsv returns. Any exception other than CsvError leaves the test
    // and gtest reports it.
    FAIL() << "no error";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.line(), GetParam().line) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, CsvErrorTest,
    ::testing::Values(BadCase{"quote_in_unquoted_field", "a,b\n1,x\"y\n", 2},
                      BadCase{"text_after_closing_quote", "a,b\n\"1\"x,2\n", 2},
                      BadCase{"unclosed_quote_reports_its_start", "a,b\n1,2\n\"open,\n\n", 3},
                      BadCase{"too_few_fields", "a,b\n1,2\n3\n", 3},
                      BadCase{"too_many_fields", "a,b\n1,2,3\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriteTest, QuotesOnlyWhatNeedsItAndReadsBack) {
  const Fields fields = {"plain", "with,comma", "say \"hi\"", "two\nlines", " padded", "", "现金"};
  std::ostringstream out;
  WriteCsvRecord(out, fields);
  // The record ends in CRLF. " padded" is quoted because of its leading space. The empty field is
  // written bare, and non-ASCII text needs no quotes.
  EXPECT_EQ(out.str(), "plain,\"with,comma\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\",,现金\r\n");
  EXPECT_EQ(ParseCsv(out.str()).at(0).fields, fields);
}

// A text a spreadsheet would run as a formula is written after a quote,
// which the reader takes off: every text reads back as it was.
TEST(CsvWriteTest, FormulasAreWrittenAfterAQuoteAndReadBackWithout) {
  // Each pair is a text and the cell that CsvText makes from it. A leading =, +, -, @, tab or CR
  // gets a quote in front. A text whose leading quotes are followed by one of those gets one more
  // quote ("'=x" becomes "''=x"). Quotes followed by anything else are left as they are ("'x",
  // "'"). An = that is not first, as in "a=b", is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"=SUM(A1)", "'=SUM(A1)"}, {"+86 10", "'+86 10"}, {"-5", "'-5"},   {"@cmd", "'@cmd"},
      {"\tx", "'\tx"},           {"\rx", "'\rx"},       {"'=x", "''=x"}, {"''-", "'''-"},
      {"'x", "'x"},              {"'", "'"},            {"a=b", "a=b"},  {"", ""},
  };
  Fields texts, written;
  for (const auto& [text, cell] : cases) {
    EXPECT_EQ(CsvText(text), cell) << text;
    texts.push_back(text);
    written.push_back(CsvText(text));
  }
  std::ostringstream out;
  WriteCsvRecord(out, written);
  std::vector<CsvRecord> read = ParseCsv(out.str());
  // The reader alone gives back the cells with their added quotes. Only the next step restores the
  // texts.
  EXPECT_EQ(read.at(0).fields, written);
  TakeOffFormulaQuotes(read);
  EXPECT_EQ(read.at(0).fields, texts);
}

// Records that the reader would take differently unless quoted: a
// byte-order mark at the start of the text, and an empty line.
TEST(CsvWriteTest, WhatTheReaderPassesOverIsQuoted) {
  const std::string bom = "\xEF\xBB\xBF";
  // A byte-order mark at the very start of the text and a lone empty field would both be passed
  // over by the reader, as the parse cases show, so the record counts and fields only match if the
  // writer quotes them.
  const std::vector<Fields> records = {{bom + "a", "b"}, {bom, ""}};
  const std::vector<Fields> lone_empty = {{"name"}, {""}, {"x"}};
  // Each group gets its own stream, so the byte-order-mark record is written at the very start of
  // the text.
  for (const auto& written : {records, lone_empty}) {
    std::ostringstream out;
    for (const Fields& fields : written) WriteCsvRecord(out, fields);
    const std::vector<CsvRecord> read = ParseCsv(out.str());
    ASSERT_EQ(read.size(), written.size()) << out.str();
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].fields, written[i]) << out.str();
  }
}

}  // namespace
}  // namespace qxcgl::cli
