/*
 * Checks the table helpers of the command line. DisplayWidth counts wide and full-width characters
 * as two columns. PrintTable pads each column to its widest cell by that width, puts a dash rule
 * under the header and two blanks between columns. PrintPairs lines values up after the longest
 * key.
 */
#include "table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qxcgl::cli {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DisplayWidthTest, CountsWideCharactersTwice) {
  EXPECT_EQ(DisplayWidth("1001"), 4u);
  // Four wide characters take two columns each, making 8.
  EXPECT_EQ(DisplayWidth("库存现金"), 8u);
  EXPECT_EQ(DisplayWidth("银行A"), 5u);
  EXPECT_EQ(DisplayWidth("Ｆ"), 2u);  // full-width form
  EXPECT_EQ(DisplayWidth("é"), 1u);
}

TEST(PrintTableTest, AlignsColumnsByDisplayWidth) {
  std::ostringstream out;
  PrintTable(out, {{"Number"}, {"Name"}, {"Level", Align::Right}},
             {{"1001", "库存现金", "1"}, {"100201", "Bank", "12"}});
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Number  Name      Level");
  EXPECT_EQ(lines[1], "------  --------  -----");
  // 库存现金 is 8 columns wide and sets the Name width. The Level width of 5 comes from its header,
  // and 1 is right-aligned within it.
  EXPECT_EQ(lines[2], "1001    库存现金      1");
  EXPECT_EQ(lines[3], "100201  Bank         12");
}

TEST(PrintTableTest, KeepsControlCharactersOutAndEndsNoLineWithBlanks) {
  std::ostringstream out;
  PrintTable(out, {{"A"}, {"B"}}, {{"x\ny", ""}, {"\x1b[31m", "z"}});
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "x y");
  // Column A is 5 wide from " [31m", after the escape byte became a blank. The newline in "x\ny"
  // also became a blank, and the empty B cell adds no padding.
  EXPECT_EQ(lines[3], " [31m  z");
}

TEST(PrintPairsTest, AlignsValues) {
  std::ostringstream out;
  PrintPairs(out, {{"FNumber", "1001"}, {"FFullName", "库存现金"}, {"FHelperCode", ""}});
  // The longest key, FHelperCode, is 11 wide, so values start at column 13. The empty value leaves
  // its line without trailing blanks.
  EXPECT_EQ(out.str(), "FNumber      1001\nFFullName    库存现金\nFHelperCode\n");
}

}  // namespace
}  // namespace qxcgl::cli
